/*
 * Drives the sign-in dialog TFLogin and the password-change dialog TFSifreD with simulated keys
 * and clicks against a test database. Each test checks the session in m_sdm, UserLevel and the
 * prompts recorded by the fixture. Answers to questions are queued in m_prompts before the action
 * that asks them.
 */
#include "core/PasswordHash.h"
#include "core/Session.h"
#include "security/ui/Login.h"
#include "security/ui/PasswordChange.h"
#include "support/DbFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class LoginDialogTest : public DbTest
{
protected:
    // Finds a dialog widget by object name. A missing one is recorded as a nonfatal failure naming
    // it, and null is returned.
    template<typename T>
    T *child(QWidget &dialog, const char *name)
    {
        T *found = dialog.findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
};

TEST_P(LoginDialogTest, FirstUserSignsInThroughTheDialog)
{
    TFLogin dialog;
    dialog.show();
    // Typing one key shows that the code field turns input to upper case. The password stays
    // empty, and this first user is expected to be accepted with level 7.
    QTest::keyClicks(child<QLineEdit>(dialog, "EKodu"), QStringLiteral("s"));
    EXPECT_EQ(child<QLineEdit>(dialog, "EKodu")->text(), QStringLiteral("S")) << "typed in upper case";
    child<QLineEdit>(dialog, "ESifre")->setFocus();
    QTest::mouseClick(child<QPushButton>(dialog, "BtnOk"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_sdm->User, QStringLiteral("S"));
    EXPECT_EQ(UserLevel, 7);
    EXPECT_GT(child<QComboBox>(dialog, "CBDil")->count(), 0) << "languages come from the setup database";
}

TEST_P(LoginDialogTest, WrongPasswordKeepsTheDialogOpenOnThePassword)
{
    exec(QStringLiteral(
             "INSERT INTO [USER] (KODU, SIFRESI, YETKISI, YGRUBU) VALUES ('ALI', ?, 3, 0)"),
         {*HashPassword(QStringLiteral("GIZLI"))});
    TFLogin dialog;
    dialog.show();
    child<QLineEdit>(dialog, "EKodu")->setText(QStringLiteral("ALI"));
    child<QLineEdit>(dialog, "ESifre")->setText(QStringLiteral("YANLIS"));
    child<QLineEdit>(dialog, "ESifre")->setFocus();
    QTest::mouseClick(child<QPushButton>(dialog, "BtnOk"), Qt::LeftButton);
    // After a wrong password, the dialog stays open with one error and no session, and the same
    // dialog then accepts the right password.
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_prompts.errors.size(), 1);
    EXPECT_FALSE(m_sdm->SignedIn);

    child<QLineEdit>(dialog, "ESifre")->setText(QStringLiteral("GIZLI"));
    QTest::mouseClick(child<QPushButton>(dialog, "BtnOk"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_sdm->User, QStringLiteral("ALI"));
}

TEST_P(LoginDialogTest, CancelAsksBeforeTheProgramEnds)
{
    TFLogin dialog;
    dialog.show();
    // Answering No keeps the dialog open after Escape, and answering Yes after Cancel closes it as
    // rejected: two questions in all.
    m_prompts.answers = {UserPrompts::Answer::No};
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    m_prompts.answers = {UserPrompts::Answer::Yes};
    QTest::mouseClick(child<QPushButton>(dialog, "BtnCancel"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(m_prompts.questions.size(), 2);
}

TEST_P(LoginDialogTest, PasswordChangeDialogChangesThePassword)
{
    // ALI has no stored password. The dialog takes its code from m_sdm->User, and the stored value
    // must verify against the new password through CheckPassword.
    exec(QStringLiteral("INSERT INTO [USER] (KODU, YETKISI, YGRUBU) VALUES ('ALI', 3, 0)"));
    m_sdm->User = QStringLiteral("ALI");
    TFSifreD dialog;
    dialog.show();
    EXPECT_EQ(child<QLineEdit>(dialog, "EKodu")->text(), QStringLiteral("ALI"));
    child<QLineEdit>(dialog, "EYeniSifre")->setText(QStringLiteral("YENI"));
    child<QLineEdit>(dialog, "EYeniSifre2")->setText(QStringLiteral("YENI"));
    m_prompts.answers = {UserPrompts::Answer::Yes};
    QTest::mouseClick(child<QPushButton>(dialog, "BtnDegistir"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(CheckPassword(scalar(QStringLiteral("SELECT SIFRESI FROM [USER] WHERE KODU = 'ALI'")).toString(),
                              QStringLiteral("YENI")).matches);
}

INSTANTIATE_DB_TEST(LoginDialogTest);
