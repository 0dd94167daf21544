/*
 * Tests TFYetkiTDev, the editor of right rows for one form caption, and checks that HasFormRight,
 * ListRight and ReadStdFormRights follow what it writes. The caption is passed through
 * RightsEditFormCaption before the editor is shown. The tests then check which USERD rows it lists
 * and what its give-all, take-all, add-users and add-groups actions write. They also check how
 * Ctrl+Alt+Y on an open form reaches the editor through the system password.
 */
#include "UserEditorFixture.h"

#include "core/PasswordHash.h"
#include "core/settings/Config.h"
#include "security/Passwords.h"
#include "security/Rights.h"
#include "security/SignIn.h"
#include "security/ui/UserSimple.h"
#include "security/ui/YetkiTDev.h"
#include "stdforms/StdFormRules.h"

#include <algorithm>

class RightsEditorTest : public UserEditorTest
{
protected:
    // Sets the caption first, so the editor shown is for that form.
    std::unique_ptr<TFYetkiTDev> editorFor(const QString &caption)
    {
        RightsEditFormCaption = caption;
        return shown<TFYetkiTDev>();
    }
    // Reads USERDID from each row by index without moving the current row. The ids are sorted so
    // the check doesn't depend on the list's order.
    static QList<int> listedIds(TFYetkiTDev &editor)
    {
        QList<int> ids;
        TDDSet &ds = *editor.tDBG;
        for (int row = 0; row < ds.recordCount(); ++row)
            ids.append(
                ds.rowValue(row, ds.fieldByName(QStringLiteral("USERDID"))->index()).toInt());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
};

TEST_P(RightsEditorTest, TheEditorListsTheRowsTheCheckObeys)
{
    addRight(1, QStringLiteral("G1"), QStringLiteral("ÜYE KARTI"), 0);
    addRight(2, QStringLiteral("G2"), QStringLiteral("Üye Kartı Menu"), 1);
    addRight(3, QStringLiteral("G3"), QStringLiteral("uye karti"), 1);
    addRight(4, QStringLiteral("G4"), QStringLiteral("Üye Kartları"), 1);
    addRight(5, QStringLiteral("G5"), QStringLiteral("Kontratlar"), 1);
    auto editor = editorFor(QStringLiteral("Üye Kartı"));
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Yetki Tanımlama"));
    EXPECT_EQ(editor->mnuFormCaption->text(), QStringLiteral("Üye Kartı Yetkileri"));
    // The listed rows are the upper-case row, the Menu row and the unaccented lower-case row; "Üye
    // Kartları" and "Kontratlar" are not listed.
    EXPECT_EQ(listedIds(*editor), QList<int>({1, 2, 3}));

    // A row changed here is the row the check reads.
    UserLevel = 0;
    EXPECT_FALSE(HasFormRight(QStringLiteral("G1"), QStringLiteral("Üye Kartı"), FormRight::Sil));
    ASSERT_TRUE(editor->tDBG->locate(QStringLiteral("KODU"), QStringLiteral("G1")));
    // With UserLevel 0, giving all rights to G1's row makes the Sil check pass. Taking all rights
    // from G3's row makes the Liste check fail.
    editor->mnuTumYetkileriVer->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    EXPECT_TRUE(HasFormRight(QStringLiteral("G1"), QStringLiteral("Üye Kartı"), FormRight::Sil));
    ASSERT_TRUE(editor->tDBG->locate(QStringLiteral("KODU"), QStringLiteral("G3")));
    editor->mnuTumYetkileriAl->trigger();
    EXPECT_FALSE(HasFormRight(QStringLiteral("G3"), QStringLiteral("Üye Kartı"), FormRight::Liste));

    // A new row is for the edited form.
    editor->AEkle->trigger();
    EXPECT_EQ(editor->tDBG->value(QStringLiteral("FORM")).toString(), QStringLiteral("Üye Kartı"));
    // The new row is cancelled so it isn't left unsaved in the editor.
    editor->tDBG->cancel();
}

TEST_P(RightsEditorTest, GivingOrTakingOnAnEmptyListAsksForRowsFirst)
{
    auto editor = editorFor(QStringLiteral("Kontratlar"));
    editor->mnuTumYetkileriVer->trigger();
    editor->mnuTumYetkileriAl->trigger();
    // Both actions refuse on an empty list, each with its own message.
    EXPECT_EQ(m_prompts.errors,
              QStringList({QStringLiteral("Önce Grup ve Kullanıcıları Ekleyiniz..."),
                           QStringLiteral("Önce Grup ve Kullaıcıları Ekleyiniz...")}));
}

// Rows of a user who belongs to a group are listed and kept, but the check asks the group.
TEST_P(RightsEditorTest, UsersAndGroupsAreAddedOnceAndAUsersGroupDecides)
{
    addGroup(QStringLiteral("SATIS"), 1);
    addUser(QStringLiteral("ALI"), QStringLiteral("SATIS"));
    addUser(QStringLiteral("VELI"));
    addUser(QStringLiteral("AYSE"));
    addRight(1, QStringLiteral("AYSE"), QStringLiteral("ÜYE KARTI"), 0);
    auto editor = editorFor(QStringLiteral("Üye Kartı"));

    // Answering No adds nothing, so AYSE's row is still the only one.
    m_prompts.answers = {UserPrompts::Answer::No};
    editor->mnuKullanicilariEkle->trigger();
    EXPECT_EQ(m_prompts.questions.last(),
              QStringLiteral("Listede Olmayan Kullanıcılar Eklenecektir; Emin misiniz ?"));
    EXPECT_EQ(count(QStringLiteral("USERD")), 1);

    // Runs twice to show that a rerun adds nothing. ALI and VELI get one row each, AYSE keeps her
    // existing row as stored, and no group row is made.
    for (int run = 0; run < 2; ++run) {
        m_prompts.answers = {UserPrompts::Answer::Yes};
        editor->mnuKullanicilariEkle->trigger();
        ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
        EXPECT_EQ(formsOf(QStringLiteral("ALI")), QStringList({QStringLiteral("Üye Kartı")}));
        EXPECT_EQ(formsOf(QStringLiteral("VELI")), QStringList({QStringLiteral("Üye Kartı")}));
        EXPECT_EQ(formsOf(QStringLiteral("AYSE")), QStringList({QStringLiteral("ÜYE KARTI")}));
        EXPECT_TRUE(formsOf(QStringLiteral("SATIS")).isEmpty());
        EXPECT_EQ(editor->tDBG->recordCount(), 3);
    }
    for (const QString &column : RightFlagColumns())
        EXPECT_EQ(flagOf(QStringLiteral("ALI"), QStringLiteral("Üye Kartı"), column).toInt(), 1);

    // ALI signs in with an empty password, and his group SATIS is then what ReadStdFormRights is
    // asked about.
    ASSERT_TRUE(SignIn(QStringLiteral("ALI"), QString(), QString()).ok);
    ASSERT_EQ(m_sdm->UserG, QStringLiteral("SATIS"));
    EXPECT_FALSE(ReadStdFormRights(m_sdm->UserG, QStringLiteral("Üye Kartı")).ekle)
        << "ALI's own row has no effect: the group's level 1 decides";

    m_prompts.answers = {UserPrompts::Answer::Yes};
    editor->mnuGruplariEkle->trigger();
    EXPECT_EQ(m_prompts.questions.last(),
              QStringLiteral("Listede Olmayan Gruplar Eklenecektir; Emin misiniz ?"));
    EXPECT_EQ(formsOf(QStringLiteral("SATIS")), QStringList({QStringLiteral("Üye Kartı")}));
    EXPECT_EQ(editor->tDBG->recordCount(), 4);
    EXPECT_TRUE(ReadStdFormRights(m_sdm->UserG, QStringLiteral("Üye Kartı")).sil);
}

TEST_P(RightsEditorTest, AChangedRightTakesEffectAtTheNextOpening)
{
    addGroup(QStringLiteral("SATIS"), 9);
    addUser(QStringLiteral("ALI"), QStringLiteral("SATIS"));
    ASSERT_TRUE(SignIn(QStringLiteral("ALI"), QString(), QString()).ok);
    auto before = shown<TFUserSimple>();
    ASSERT_TRUE(before->YetkiYenile);

    // Ctrl+Alt+Y on the form: the system password, then its rights.
    m_prompts.texts = {QString()};
    OnNextModal([this](QWidget *dialog) {
        auto *editor = qobject_cast<TFYetkiTDev *>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->editedCaption(), QStringLiteral("Kullanıcı Tanımları"));
        m_prompts.answers = {UserPrompts::Answer::Yes};
        editor->mnuGruplariEkle->trigger();
        ASSERT_TRUE(editor->tDBG->locate(QStringLiteral("KODU"), QStringLiteral("SATIS")));
        // Taking every right from SATIS's new row turns Yenile and Ekle off for ALI's next form.
        editor->mnuTumYetkileriAl->trigger();
        editor->close();
    });
    QTest::keyClick(before->DBG, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    EXPECT_EQ(m_prompts.questions.first(), QStringLiteral("Please Enter System Password"));
    EXPECT_TRUE(before->YetkiYenile) << "the form already open keeps what it read";

    // A form opened after the change reads the new rights, so Yenile and Ekle are off and AYenile
    // is disabled.
    auto after = shown<TFUserSimple>();
    EXPECT_FALSE(after->YetkiYenile);
    EXPECT_FALSE(after->YetkiEkle);
    EXPECT_FALSE(after->AYenile->isEnabled());

    // A wrong system password opens nothing.
    WriteConfig(QStringLiteral("Sistem"), SystemPasswordName, *HashPassword(QStringLiteral("KOK")));
    m_prompts.texts = {QStringLiteral("YANLIS")};
    QTest::keyClick(after->DBG, Qt::Key_Y, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("Bu İşlemi Yapmak İçin Yetkiniz Yok !"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

INSTANTIATE_DB_TEST(RightsEditorTest);
