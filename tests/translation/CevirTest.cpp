/*
 * Tests the TFCevir translation form, lookups that open it, the editor's machine-translation
 * switch, and Qt's own button texts per language. The fixture runs a LocalHttpServer that answers
 * the translate path with a fixed JSON reply, and writes its address into the LANG config as the
 * service address. TearDown removes the window-system override so later tests see the real state.
 * Requests the server receives are checked to see what was sent.
 */
#include "TranslationFixture.h"

#include "core/Prompts.h"
#include "core/Session.h"
#include "core/settings/Config.h"
#include "support/LocalHttpServer.h"
#include "translation/RuntimeTranslation.h"
#include "translation/ui/Cevir.h"
#include "core/settings/StartupSettings.h"
#include "translation/ui/LangSentD.h"
#include "translation/ui/QtTexts.h"
#include "translation/ui/TranslationCommands.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

class TranslationForm : public TranslationTest
{
protected:
    void SetUp() override
    {
        TranslationTest::SetUp();
        // When the base fixture skipped (no PostgreSQL server) or failed, the service address is
        // never written.
        if (HasFatalFailure() || IsSkipped())
            return;
        m_service.serve(
            "/ajax/services/language/translate",
            {200, "application/json",
             R"({"responseData":{"translatedText":"Guten Tag \u0026 willkommen"},"responseStatus":200})"});
        WriteConfig(QStringLiteral("LANG"), QStringLiteral("Ceviri Servisi Adresi"),
                    m_service.url({}));
    }
    void TearDown() override
    {
        SetWindowSystemPresent(std::nullopt);
        TranslationTest::TearDown();
    }
    LocalHttpServer m_service;
};

TEST_P(TranslationForm, TranslatesBetweenTheChosenLanguagesAndRefusesAMissingOne)
{
    speak(QStringLiteral("DE"));
    TFCevir form;
    form.show();
    EXPECT_EQ(form.cbFrom->count(), 8);
    ASSERT_TRUE(form.setLanguages(QStringLiteral("tr"), QStringLiteral("de")));
    EXPECT_EQ(form.cbTo->currentText(), QStringLiteral("DEUTSCH"));
    form.setSourceText(QStringLiteral("İyi günler & hoş geldiniz"));
    QTest::mouseClick(form.btncevir, Qt::LeftButton);
    EXPECT_EQ(form.edtTo->text(), QStringLiteral("Guten Tag & willkommen"));
    SaveScreenshot(&form, QStringLiteral("cevir_de"));
    ASSERT_EQ(m_service.requests().size(), 1);
    // The language codes are sent as passed, with the '|' between them percent-encoded as %7C.
    EXPECT_TRUE(m_service.requests().first().target.endsWith("&langpair=tr%7Cde"));

    // With no target language chosen, translate() fails before any request and shows the error
    // through the scripted prompts.
    form.cbTo->setCurrentIndex(-1);
    const MachineTranslationResult refused = form.translate();
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(m_prompts.errors.last(), QStringLiteral("Hangi Dile Çevirileceğini Seçiniz!"));
    form.edtFrom->clear();
    form.translate();
    // Still one request: the empty source text is not sent.
    EXPECT_EQ(m_service.requests().size(), 1); // an empty text is not sent

    // Points the service at a loopback port where nothing listens, so the request fails to
    // connect.
    WriteConfig(QStringLiteral("LANG"), QStringLiteral("Ceviri Servisi Adresi"),
                QStringLiteral("http://127.0.0.1:%1").arg(FreeLoopbackPort()));
    speak(QStringLiteral("DE"));
    form.setLanguages(QStringLiteral("TR"), QStringLiteral("EN"));
    form.setSourceText(QStringLiteral("Kayıt"));
    const MachineTranslationResult failed = form.translate();
    EXPECT_FALSE(failed.ok);
    EXPECT_TRUE(form.edtTo->text().isEmpty()); // never the Turkish text as a translation
}

TEST_P(TranslationForm, ALookupShowsTheFormWhileWindowsAreOnTheScreen)
{
    RegisterTranslation();
    SetWindowSystemPresent(true);
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                QStringLiteral("1"));
    speak(QStringLiteral("DE"));
    const MachineTranslationResult result
        = LookupTranslation(QStringLiteral("&İyi günler"), QStringLiteral("DE"));
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, QStringLiteral("Guten Tag & willkommen"));
    TFCevir *form = nullptr;
    // The lookup opens the form as a top-level window without returning it, so it is found by type
    // among the top-level widgets.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *found = qobject_cast<TFCevir *>(window))
            form = found;
    }
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    // The '&' at the start of the looked-up text is dropped before the text is put in the source
    // field.
    EXPECT_EQ(form->edtFrom->text(), QStringLiteral("İyi günler"));
    EXPECT_EQ(form->cbTo->currentData().toString(), QStringLiteral("DE"));
    // Deleted here so the form does not remain as a top-level window for later tests.
    delete form;
}

TEST_P(TranslationForm, TheEditorsBoxSwitchesMachineTranslation)
{
    UserLevel = 9;
    speak(QStringLiteral("DE"));
    TFLangSentD editor;
    editor.show();
    EXPECT_FALSE(editor.CBG->isChecked());
    EXPECT_FALSE(editor.DBG->columns().at(0).visible); // form name hidden: German is
    EXPECT_TRUE(editor.DBG->columns().at(3).visible);  // translated from the English texts
    SaveScreenshot(&editor, QStringLiteral("editor_de"));
    // The button checks the box, and the box writes "1" to the config. Unchecking it writes "0"
    // again.
    QTest::mouseClick(editor.PGoogle, Qt::LeftButton);
    EXPECT_TRUE(editor.CBG->isChecked());
    EXPECT_TRUE(CurrentTranslationSettings().machine);
    EXPECT_EQ(ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                         QStringLiteral("0")),
              QStringLiteral("1"));
    editor.CBG->setChecked(false);
    EXPECT_EQ(ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                         QStringLiteral("0")),
              QStringLiteral("0"));
}

// Runs every TranslationForm test once on SQLite and once on PostgreSQL.
INSTANTIATE_DB_TEST(TranslationForm);

// Qt's own texts (standard buttons, editors' menus) follow the session's language.
TEST(QtTexts, FollowTheSessionsLanguageAndTheTurkishSwitch)
{
    // Asks Qt's translator for the "&Yes" text of a standard button.
    auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
    const struct
    {
        const char *language;
        bool turkishSwitch;
        const char *text;
    } cases[] = {{"de", true, "&Ja"}, {"EN", true, "&Yes"}, {"tr", true, "&Evet"},
                 {"TR", false, "&Yes"}, {"ka", true, "&Yes"}};
    for (const auto &c : cases) {
        Startup.turkishGridTexts = c.turkishSwitch;
        ApplyQtTextsLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(yes(), QString::fromUtf8(c.text)) << c.language;
    }
    // Puts the switch and the language back to the English defaults so later tests start the same
    // way.
    Startup.turkishGridTexts = true;
    ApplyQtTextsLanguage(QStringLiteral("en"));
}
