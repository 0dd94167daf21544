/*
 * Checks, on a real database for each backend the test is instantiated with, that the language
 * picked at sign-in reaches the main window's menu and toolbar, a standard form's Add action, and
 * the confirm and warning dialogs. It also checks that double-clicking a label asks for and stores
 * its translation, and that Ctrl+Alt+L opens the translation table editor on the current form's
 * rows. SessionLanguage builds on TranslationTest: SetUp registers the translation UI, and
 * TearDown clears each hook before the base tear-down. Every modal dialog is driven by a handler
 * queued with OnNextModal before the call that opens it.
 */
#include "../stdforms/ModalDriver.h"
#include "SampleForms.h"
#include "TranslationFixture.h"

#include "core/Prompts.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "program/shell/MainWindow.h"
#include "security/ui/Login.h"
#include "stdforms/FormHooks.h"
#include "stdforms/ui/FormRegistry.h"
#include "stdforms/ui/WidgetPrompts.h"
#include "translation/ui/Harvesting.h"
#include "translation/ui/LangSentD.h"
#include "translation/ui/QtTexts.h"
#include "translation/ui/TranslationCommands.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>

class SessionLanguage : public TranslationTest
{
protected:
    void SetUp() override
    {
        TranslationTest::SetUp();
        // Registration is skipped when the base set-up failed fatally or skipped the test, since
        // the database it relies on was never prepared.
        if (!HasFatalFailure() && !IsSkipped())
            RegisterTranslation();
    }
    void TearDown() override
    {
        // Command handler, label editor, editor form classes and the form being translated are
        // cleared, and Qt's own texts set back to English, so a later test does not inherit them.
        SetFormCommandHandler(FormCommand::TranslationTable, {});
        SetLabelTranslationEditor({});
        RegisterFormClass(QStringLiteral("TFLangSentD"), {});
        RegisterFormClass(QStringLiteral("TFLangSentD2"), {});
        SetFormBeingTranslated(nullptr);
        ApplyQtTextsLanguage(QStringLiteral("en"));
        TranslationTest::TearDown();
    }
    void addUser(const QString &code, const QString &language)
    {
        // The code serves as both KODU and ADI; binds are positional, in the order code, code,
        // language.
        exec(QStringLiteral("INSERT INTO [USER] (KODU, ADI, DIL, YETKISI, YGRUBU) VALUES (?, ?, ?, "
                            "7, 0)"),
             {code, code, language});
    }
    // Signs in through the sign-in dialog, choosing `language`.
    bool signIn(QWidget *window, const QString &code, const QString &language)
    {
        // Runs when RunSignIn shows the sign-in dialog. It picks the combo item whose item data
        // equals `language`; with no such item findData gives -1, which leaves the combo with no
        // selection.
        OnNextModal([code, language](QWidget *dialog) {
            dialog->findChild<QLineEdit *>(QStringLiteral("EKodu"))->setText(code);
            dialog->findChild<QLineEdit *>(QStringLiteral("ESifre"))->setFocus();
            auto *languages = dialog->findChild<QComboBox *>(QStringLiteral("CBDil"));
            languages->setCurrentIndex(languages->findData(language));
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BtnOk")),
                              Qt::LeftButton);
        });
        return RunSignIn(window);
    }
};

TEST_P(SessionLanguage, TheSignedInUsersLanguageReachesTheMainWindowAStandardFormAndTheMessages)
{
    // One row per language: the user to create, the language code, then the expected menu title,
    // toolbar command text, Add action text, message text and Yes/OK button texts after
    // translation.
    const struct
    {
        const char *user;
        const char *language;
        const char *menu;
        const char *tool;
        const char *add;
        const char *message;
        const char *yes;
        const char *ok;
    } cases[] = {
        {"ENG", "EN", "System", "Members", "&Add", "No record!", "&Yes", "&OK"},
        {"TRK", "TR", "Sistem", "Üyeler", "&Ekle ", "Kayıt Yok!", "&Evet", "&Tamam"},
        {"ALM", "DE", "System", "Mitglieder", "&Neu", "Kein Datensatz!", "&Ja", "&OK"},
    };
    WidgetPrompts dialogs;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        const QString language = QString::fromLatin1(c.language);
        // Screenshot suffix, e.g. "TR" gives "main_tr", "stdform_tr", "message_tr" and
        // "warning_tr".
        const QString shot = language.toLower();
        addUser(QString::fromLatin1(c.user), language);
        // A new main window per case, so its texts come only from this case's sign-in.
        TFMain window;
        window.resize(1000, 640);
        window.show();
        ASSERT_TRUE(signIn(&window, QString::fromLatin1(c.user), language));
        EXPECT_EQ(StoredLanguageCode(LanguageCode), language);
        EXPECT_EQ(window.findChild<QMenu *>(QStringLiteral("mnuSistem"))->title(),
                  QString::fromUtf8(c.menu));
        EXPECT_EQ(window.command(QStringLiteral("BTNUYE"))->text(), QString::fromUtf8(c.tool));
        SaveScreenshot(&window, QStringLiteral("main_") + shot);

        SampleStdForm form;
        form.resize(900, 520);
        form.show();
        EXPECT_EQ(form.AEkle->text(), QString::fromUtf8(c.add));
        SaveScreenshot(&form, QStringLiteral("stdform_") + shot);

        SetPrompts(&dialogs);
        OnNextModal([&](QWidget *dialog) {
            EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("LblMsg"))->text(),
                      QString::fromUtf8(c.message));
            EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("BtnPost"))->text(),
                      QString::fromUtf8(c.yes));
            SaveScreenshot(dialog, QStringLiteral("message_") + shot);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BtnPost")),
                              Qt::LeftButton);
        });
        EXPECT_TRUE(AskConfirm(QStringLiteral("Kayıt Yok!")));
        // A failed ASSERT here returns only from this handler, not from the test.
        OnNextModal([&](QWidget *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QString::fromUtf8(c.message));
            EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("BtnOK"))->text(),
                      QString::fromUtf8(c.ok));
            SaveScreenshot(dialog, QStringLiteral("warning_") + shot);
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BtnOK")),
                              Qt::LeftButton);
        });
        ShowWarning(QStringLiteral("Kayıt Yok!"));
        SetPrompts(&m_prompts);
    }
}

TEST_P(SessionLanguage, ALabelsTranslationIsTypedOnTheSpotAndKeptForTheForm)
{
    speak(QStringLiteral("EN"));
    SampleForm form;
    form.show();
    // The queued answer is taken by the prompt that the double click opens.
    m_prompts.texts.push_back(QStringLiteral("Full Name"));
    QTest::mouseDClick(form.label, Qt::LeftButton);
    EXPECT_EQ(m_prompts.questions.last(), QStringLiteral("EN Translation"));
    EXPECT_EQ(form.label->text(), QStringLiteral("Full Name"));
    EXPECT_EQ(
        storedTranslation(QStringLiteral("FORNEK"), QStringLiteral("LAdi"), QStringLiteral("EN")),
        QStringLiteral("Full Name"));
    // The sentence row keeps the designed Turkish caption as its source; only the translation row
    // holds the typed text.
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT LANGSENT FROM LANGSENT WHERE FORMNAME = 'FORNEK' "
                                         "AND COMPNAME = 'LAdi'"))
                  .toString(),
              QStringLiteral("Adı"));
    // The next form of the kind shows it; Turkish shows the designed text.
    SampleForm next;
    next.show();
    EXPECT_EQ(next.label->text(), QStringLiteral("Full Name"));
    // Translating to Turkish brings back the designed caption, not the stored English one.
    TranslateForm(&next, QStringLiteral("TR"));
    EXPECT_EQ(next.label->text(), QStringLiteral("Adı"));
    // A standard form's inherited label keeps its standard forms' row.
    storeTranslation(QStringLiteral("FSTDDEV"), QStringLiteral("LADI"), QStringLiteral("Adı"),
                     QStringLiteral("EN"), QStringLiteral("Name"));
    SampleStdForm std;
    std.show();
    QLabel *stdLabel = std.findChild<QLabel *>(QStringLiteral("LADI"));
    EXPECT_EQ(stdLabel->text(), QStringLiteral("Name"));
    m_prompts.texts.push_back(QStringLiteral("Currency Name"));
    QTest::mouseDClick(stdLabel, Qt::LeftButton);
    EXPECT_EQ(
        storedTranslation(QStringLiteral("FSTDDEV"), QStringLiteral("LADI"), QStringLiteral("EN")),
        QStringLiteral("Currency Name"));
    // The edit went to the standard form's row, so no row exists under the sample form's own name.
    EXPECT_EQ(storedTranslation(QStringLiteral("FORNEKSTD"), QStringLiteral("LADI"),
                                QStringLiteral("EN")),
              QStringLiteral("<none>"));
}

TEST_P(SessionLanguage, TheTranslationTableOpensOnTheFormsRowsAndTheFormShowsWhatWasTyped)
{
    UserLevel = 9;
    SampleForm first;
    // Rows are harvested for two forms and, for the first form, two languages, so the editor must
    // filter on both form and language.
    SampleForm other(QStringLiteral("FBaska"));
    speak(QStringLiteral("EN"));
    SetFormBeingTranslated(&first);
    HarvestFormBeingTranslated();
    SetFormBeingTranslated(&other);
    HarvestFormBeingTranslated();
    speak(QStringLiteral("DE"));
    SetFormBeingTranslated(&first);
    HarvestFormBeingTranslated();
    speak(QStringLiteral("EN"));
    first.show();
    OnNextModal([](QWidget *dialog) {
        auto *editor = qobject_cast<TFLangSentD *>(dialog);
        ASSERT_NE(editor, nullptr);
        SaveScreenshot(editor, QStringLiteral("editor_en"));
        TDDSet &rows = *editor->tDBG;
        // Ten rows, all FORNEK and EN: neither the other form's rows nor the German ones appear.
        EXPECT_EQ(rows.recordCount(), 10);
        for (int row = 0; row < rows.recordCount(); ++row) {
            rows.setCurrentRow(row);
            EXPECT_EQ(rows.value(QStringLiteral("FORMNAME")).toString(), QStringLiteral("FORNEK"));
            EXPECT_EQ(rows.value(QStringLiteral("LANGCODE")).toString(), QStringLiteral("EN"));
        }
        ASSERT_TRUE(rows.locate(QStringLiteral("COMPNAME"), QStringLiteral("LAdi")));
        ASSERT_TRUE(rows.edit());
        rows.setValue(QStringLiteral("TRANSLATION"), QStringLiteral("Name"));
        EXPECT_TRUE(rows.post()) << rows.lastError().text.toStdString();
        editor->close();
    });
    QTest::keyClick(first.save, Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(FormBeingTranslated(), &first);
    EXPECT_EQ(first.label->text(), QStringLiteral("Name"));
}

INSTANTIATE_DB_TEST(SessionLanguage);
