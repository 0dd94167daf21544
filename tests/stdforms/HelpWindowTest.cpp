/*
 * Checks the help window that ShowHelp opens for a form name. The window loads a manual file and a
 * user-notes file, whose paths come from HelpManualPath and HelpNotesPath, into two text editors.
 * It asks for confirmation before saving either file. SetUp points the data folder at a new
 * temporary directory, so each test starts with no help files. The ScriptedPrompts member supplies
 * queued answers to the window's questions and records the questions and messages. Tests reach the
 * window through CurrentHelpWindow and find its widgets by object name.
 */
#include "support/QtPrinters.h"
#include "core/Session.h"
#include "core/settings/Paths.h"
#include "stdforms/HelpFiles.h"
#include "stdforms/ui/HelpWindow.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

class HelpWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test stops here, before anything points at a data folder, if the temporary directory
        // could not be made.
        ASSERT_TRUE(m_home.isValid());
        SetDataFolder(m_home.path());
    }
    void TearDown() override
    {
        // Hidden so that the next test's visibility checks do not see a window this test left
        // open.
        if (TFHelp *help = CurrentHelpWindow())
            help->hide();
    }

    // A failed ASSERT here returns only from this helper; the calling test carries on.
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // A missing file reads as an empty string. Tests that need absence check QFile::exists
    // instead.
    static QString read(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // HelpText holds the manual and KullaniciText holds the user's notes.
    static QTextEdit *editor(const char *name)
    {
        return CurrentHelpWindow()->findChild<QTextEdit *>(QString::fromLatin1(name));
    }
    static void clickClose()
    {
        QTest::mouseClick(CurrentHelpWindow()->findChild<QPushButton *>(QStringLiteral("BtnKapat")),
                          Qt::LeftButton);
    }

    // Removed with its files when the fixture is destroyed.
    QTemporaryDir m_home;
    ScriptedPrompts m_prompts;
};

TEST_F(HelpWindow, ShowsTheManualReadOnlyAndTheNotesOfTheForm)
{
    write(HelpManualPath(QStringLiteral("FDTUye")), "Üye kartı: üyeleri kaydeder.");
    write(HelpNotesPath(QStringLiteral("FDTUye")), "Benim notum");
    ShowHelp(QStringLiteral("FDTUye"));
    TFHelp *help = CurrentHelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->currentIndex(), 0);
    EXPECT_EQ(editor("HelpText")->toPlainText(), QStringLiteral("Üye kartı: üyeleri kaydeder."));
    EXPECT_TRUE(editor("HelpText")->isReadOnly());
    EXPECT_EQ(editor("KullaniciText")->toPlainText(), QStringLiteral("Benim notum"));

    // This action turns off the manual editor's read-only state.
    help->findChild<QAction *>(QStringLiteral("Yazlabilir1"))->trigger();
    EXPECT_FALSE(editor("HelpText")->isReadOnly());
}

TEST_F(HelpWindow, HtmlManualsAreShownFormattedAndMissingFilesAreEmpty)
{
    write(HelpManualPath(QStringLiteral("FDTFatura")), "<html><body><h1>Fatura</h1><p>Kesim</p></body></html>");
    ShowHelp(QStringLiteral("FDTFatura"));
    // An HTML manual is rendered, so the heading and the paragraph come out as two lines of plain
    // text.
    EXPECT_EQ(editor("HelpText")->toPlainText(), QStringLiteral("Fatura\nKesim"));
    // A form with neither file gets two empty editors and no message to the user.
    ShowHelp(QStringLiteral("FYok"));
    EXPECT_TRUE(editor("HelpText")->toPlainText().isEmpty());
    EXPECT_TRUE(editor("KullaniciText")->toPlainText().isEmpty());
    EXPECT_TRUE(m_prompts.allMessages().isEmpty());
}

TEST_F(HelpWindow, ClosingAsksBeforeSavingChangedNotes)
{
    const QString notes = HelpNotesPath(QStringLiteral("FDTUye"));
    ShowHelp(QStringLiteral("FDTUye"));
    QTest::keyClicks(editor("KullaniciText"), QStringLiteral("Aidat her ay 5'inde"));

    // Answering No keeps the window open and writes no notes file.
    m_prompts.answers = {UserPrompts::Answer::No};
    clickClose();
    EXPECT_EQ(m_prompts.questions,
              QStringList{QStringLiteral(
                  "Kullanıcı Notlarında Yaptığınız Değişiklikler Kaydedilecektir; Emin misiniz ?")});
    EXPECT_TRUE(CurrentHelpWindow()->isVisible()) << "Hayır keeps the window open";
    EXPECT_FALSE(QFile::exists(notes));

    m_prompts.answers = {UserPrompts::Answer::Yes};
    clickClose();
    EXPECT_FALSE(CurrentHelpWindow()->isVisible());
    EXPECT_EQ(read(notes), QStringLiteral("Aidat her ay 5'inde"));
}

TEST_F(HelpWindow, SaveWritesBothTextsAfterConfirmation)
{
    const QString manual = HelpManualPath(QStringLiteral("FPlan"));
    ShowHelp(QStringLiteral("FPlan"));
    editor("HelpText")->setPlainText(QStringLiteral("Planlama"));
    editor("KullaniciText")->setPlainText(QStringLiteral("Not"));
    QAction *save = CurrentHelpWindow()->findChild<QAction *>(QStringLiteral("Kaydet"));
    // The save action is bound to Ctrl+S.
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));

    // Declining the confirmation leaves the manual unwritten.
    m_prompts.answers = {UserPrompts::Answer::No};
    save->trigger();
    EXPECT_FALSE(QFile::exists(manual));

    m_prompts.answers = {UserPrompts::Answer::Yes};
    save->trigger();
    EXPECT_EQ(read(manual), QStringLiteral("Planlama"));
    EXPECT_EQ(read(HelpNotesPath(QStringLiteral("FPlan"))), QStringLiteral("Not"));
    EXPECT_EQ(m_prompts.questions.last(),
              QStringLiteral("Değişiklikler Kaydedilecektir; Emin misiniz ?"));
}

TEST_F(HelpWindow, EscapeClosesWithoutAsking)
{
    ShowHelp(QStringLiteral("FDTUye"));
    QTest::keyClicks(editor("KullaniciText"), QStringLiteral("kaydedilmeyecek"));
    // Escape closes at once, asks no question and discards the typed notes.
    QTest::keyClick(CurrentHelpWindow(), Qt::Key_Escape);
    EXPECT_FALSE(CurrentHelpWindow()->isVisible());
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_FALSE(QFile::exists(HelpNotesPath(QStringLiteral("FDTUye"))));
}
