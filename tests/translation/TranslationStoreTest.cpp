/*
 * Tests run-time text translation through TranslateText against the setup database. A text first
 * met in a translated language gets a sentence row under an uppercase key with Turkish letters
 * folded (e.g. "Kayıt Yok!" under "KAYIT YOK!") and an empty translation row, and the Turkish text
 * is returned until a translation exists. Further tests cover the machine translation service
 * served by a local HTTP server, an unreachable setup database, prompting inside a
 * ConfirmTranslations scope, and two connections inserting one sentence at once. Each test calls
 * speak first, which resets the translation session.
 */
#include "TranslationFixture.h"

#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "core/settings/Config.h"
#include "core/settings/ConnectionSettings.h"
#include "support/LocalHttpServer.h"
#include "translation/RuntimeTranslation.h"
#include "translation/TranslationStore.h"

#include <QThread>

#include <thread>

using RuntimeTranslation = TranslationTest;

TEST_P(RuntimeTranslation, TheFirstTextInALanguageIsRecordedAndShownInTurkishUntilTranslated)
{
    // Child translation rows go first, then the sentence, so the text is met for the first time
    // below.
    setupExec(QStringLiteral("DELETE FROM LANGSENTD WHERE LANGSENTID IN (SELECT LANGSENTID FROM "
                             "LANGSENT WHERE LANGSENT = 'KAYIT YOK!')"));
    setupExec(QStringLiteral("DELETE FROM LANGSENT WHERE LANGSENT = 'KAYIT YOK!'"));
    speak(QStringLiteral("EN"));
    EXPECT_EQ(TranslateText(QStringLiteral("Kayıt Yok!")), QStringLiteral("Kayıt Yok!"));
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT COUNT(*) FROM LANGSENT WHERE FORMNAME = '' AND "
                                         "COMPNAME = '' AND LANGSENT = 'KAYIT YOK!'"))
                  .toInt(),
              1);
    EXPECT_EQ(sentenceTranslation(QStringLiteral("KAYIT YOK!"), QStringLiteral("EN")), QString());

    setupExec(QStringLiteral("UPDATE LANGSENTD SET TRANSLATION = 'No records!' WHERE LANGCODE = "
                             "'EN' AND LANGSENTID = (SELECT LANGSENTID FROM LANGSENT WHERE "
                             "LANGSENT = 'KAYIT YOK!')"));
    // The update bypassed the translation cache, so it must be dropped before the next lookup.
    InvalidateTranslationCache();
    EXPECT_EQ(TranslateText(QStringLiteral("Kayıt Yok!")), QStringLiteral("No records!"));
    // German has no row yet: one is made, the text stays Turkish.
    speak(QStringLiteral("de"));
    EXPECT_EQ(TranslateText(QStringLiteral("Kayıt Yok!")), QStringLiteral("Kayıt Yok!"));
    EXPECT_EQ(sentenceTranslation(QStringLiteral("KAYIT YOK!"), QStringLiteral("DE")), QString());
}

TEST_P(RuntimeTranslation, TextsDifferingInTurkishLettersOrCaseShareOneRow)
{
    speak(QStringLiteral("EN"));
    const int before = setupCount(QStringLiteral("LANGSENT"));
    // All four spellings fold to the one key "SIFRE HATALI GIRILDI", so LANGSENT grows by one and
    // only one translation row exists for it.
    for (const char *text : {"Şifre Hatalı Girildi", "SIFRE HATALI GIRILDI", "şifre hatalı girildi",
                             "Sifre Hatali Girildi"})
        TranslateText(QString::fromUtf8(text));
    EXPECT_EQ(setupCount(QStringLiteral("LANGSENT")), before + 1);
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT COUNT(*) FROM LANGSENTD D INNER JOIN LANGSENT S "
                                         "ON S.LANGSENTID = D.LANGSENTID WHERE S.LANGSENT = ?"),
                          {QStringLiteral("SIFRE HATALI GIRILDI")})
                  .toInt(),
              1);
}

TEST_P(RuntimeTranslation, TurkishAndShippedTranslationsNeedNoNewRows)
{
    const int sentences = setupCount(QStringLiteral("LANGSENT"));
    const int translations = setupCount(QStringLiteral("LANGSENTD"));
    speak(QStringLiteral("tr"));
    EXPECT_EQ(TranslateText(QStringLiteral("Hiç görülmemiş bir metin")),
              QStringLiteral("Hiç görülmemiş bir metin"));
    speak(QStringLiteral("EN"));
    EXPECT_EQ(TranslateText(QStringLiteral("Kullanıcı Kodunu Giriniz")),
              QStringLiteral("Enter the user code"));
    EXPECT_EQ(setupCount(QStringLiteral("LANGSENT")), sentences);
    EXPECT_EQ(setupCount(QStringLiteral("LANGSENTD")), translations);
}

TEST_P(RuntimeTranslation, TheMachineFillsEmptyRowsAndAFailureLeavesThemEmpty)
{
    LocalHttpServer service;
    // The JSON escapes in the reply must be decoded, as the expected "Customer & Card é" shows.
    service.serve(
        "/ajax/services/language/translate",
        {200, "application/json",
         R"({"responseData":{"translatedText":"Customer \u0026 Card \u00e9"},"responseStatus":200})"});
    // Enables the service and points it at the local server.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                QStringLiteral("1"));
    WriteConfig(QStringLiteral("LANG"), QStringLiteral("Ceviri Servisi Adresi"), service.url({}));
    speak(QStringLiteral("EN"));
    EXPECT_EQ(TranslateText(QStringLiteral("Müşteri & Kartı")),
              QStringLiteral("Customer & Card é"));
    EXPECT_EQ(sentenceTranslation(QStringLiteral("MUSTERI & KARTI"), QStringLiteral("EN")),
              QStringLiteral("Customer & Card é"));
    ASSERT_EQ(service.requests().size(), 1);
    // "&" and "%" are left out of what the service is asked.
    EXPECT_TRUE(service.requests().first().target.contains("q=M%C3%BC%C5%9Fteri%20%20Kart%C4%B1"))
        << service.requests().first().target.toStdString();

    LocalHttpServer failing;
    // After the first failed request the service is not asked again in this session, so both texts
    // stay Turkish and both rows keep an empty translation.
    failing.serve("/ajax/services/language/translate", {503, "text/plain", "busy"});
    WriteConfig(QStringLiteral("LANG"), QStringLiteral("Ceviri Servisi Adresi"), failing.url({}));
    speak(QStringLiteral("EN"));
    EXPECT_EQ(TranslateText(QStringLiteral("Ödeme Planı")), QStringLiteral("Ödeme Planı"));
    EXPECT_EQ(TranslateText(QStringLiteral("Tahsilat Planı")), QStringLiteral("Tahsilat Planı"));
    EXPECT_EQ(failing.requests().size(), 1); // not asked again in this session
    EXPECT_EQ(
        setupScalar(QStringLiteral("SELECT COUNT(*) FROM LANGSENTD D INNER JOIN LANGSENT S "
                                   "ON S.LANGSENTID = D.LANGSENTID WHERE S.LANGSENT IN "
                                   "('ODEME PLANI', 'TAHSILAT PLANI') AND D.TRANSLATION = ''"))
            .toInt(),
        2);

    // The next session tries again and fills the row.
    WriteConfig(QStringLiteral("LANG"), QStringLiteral("Ceviri Servisi Adresi"), service.url({}));
    // speak resets the session, so the service is tried again; the server answers every request
    // with its one fixed body, hence the same text.
    speak(QStringLiteral("EN"));
    EXPECT_EQ(TranslateText(QStringLiteral("Ödeme Planı")), QStringLiteral("Customer & Card é"));
}

TEST_P(RuntimeTranslation, AnUnreachableSetupDatabaseLeavesTextsAsTheyAreAndIsToldOnce)
{
    // The setup connection is redirected to a file or database that does not exist.
    m_sdm->DBSetup->close();
    const QString nowhere = backend() == DatabaseBackend::SQLite
                                ? m_home->path() + QStringLiteral("/yok/klasor/MORVASETUP.db")
                                : QStringLiteral("olmayan_kurulum_veritabani");
    m_sdm->DBSetup->beforeConnect
        = [nowhere](TVorlindDB &db) { BuildConnectionString(db, nowhere); };
    speak(QStringLiteral("EN"));
    EXPECT_EQ(TranslateText(QStringLiteral("Kayıt Yok!")), QStringLiteral("Kayıt Yok!"));
    EXPECT_EQ(TranslateText(QStringLiteral("Kaydet")), QStringLiteral("Kaydet"));
    QList<FormTranslationRow> rows;
    EXPECT_FALSE(CachedFormRows(QStringLiteral("FSTDDEV"), QString(), QStringLiteral("EN"), &rows));
    // Three failed lookups, yet one error is reported.
    EXPECT_EQ(m_prompts.errors.size(), 1) << m_prompts.errors.join(QLatin1Char('\n')).toStdString();
}

TEST_P(RuntimeTranslation, AConfirmedTranslationIsStoredAndShown)
{
    speak(QStringLiteral("EN"));
    // The first call only creates the empty row; the queued answer is for the confirmed call.
    TranslateText(QStringLiteral("Taksit Sayısı"));
    m_prompts.texts.push_back(QStringLiteral("Number of Instalments"));
    {
        // While this object is in scope, TranslateText asks for the translation and stores the
        // answer.
        const ConfirmTranslations confirming;
        EXPECT_EQ(TranslateText(QStringLiteral("Taksit Sayısı")),
                  QStringLiteral("Number of Instalments"));
    }
    EXPECT_EQ(m_prompts.questions.last(), QStringLiteral("Please Enter EN Translation :"));
    EXPECT_EQ(sentenceTranslation(QStringLiteral("TAKSIT SAYISI"), QStringLiteral("EN")),
              QStringLiteral("Number of Instalments"));
    // Without confirmation nothing is asked; cancelling keeps the translation.
    const int asked = m_prompts.questions.size();
    // The uppercase key reaches the same row, with no prompt outside the scope.
    EXPECT_EQ(TranslateText(QStringLiteral("TAKSIT SAYISI")),
              QStringLiteral("Number of Instalments"));
    EXPECT_EQ(m_prompts.questions.size(), asked);
    {
        // No answer is queued now, and the stored translation is still returned.
        const ConfirmTranslations confirming;
        EXPECT_EQ(TranslateText(QStringLiteral("Taksit Sayısı")),
                  QStringLiteral("Number of Instalments"));
    }
}

// Two workstations meet one new text at the same moment: the second insert is refused by the
// unique key and that workstation reads the first one's row.
TEST_P(RuntimeTranslation, TwoWorkstationsMeetingOneNewTextMakeOneRow)
{
    const QString key = QStringLiteral("AYNI ANDA GORULEN METIN");
    const QString counter
        = QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'LANGSENT'");
    const int counterBefore = setupScalar(counter).toInt();
    // The first workstation inserts id 9000 and keeps it uncommitted.
    Transaction first(*m_sdm->DBSetup, true);
    ASSERT_TRUE(first.ok());
    setupExec(QStringLiteral("INSERT INTO LANGSENT (LANGSENTID, FORMNAME, COMPNAME, LANGSENT) "
                             "VALUES (9000, '', '', ?)"),
              {key});
    const ConnectionParams params = m_sdm->DBSetup->params();
    int secondId = -1;
    QString secondError;
    // A second connection built from the same parameters tries to make the same sentence; the
    // lambda captures by reference and is joined before those locals end.
    std::thread second([&] {
        TVorlindDB db(QStringLiteral("second-workstation"));
        db.setParams(params);
        TranslationStore store(db);
        if (!store.ensureSentence(QString(), QString(), key, &secondId))
            secondError = store.failure().text;
        db.close();
    });
    // Gives the second insert time to meet the uncommitted row before the commit.
    QThread::msleep(600);
    ASSERT_TRUE(first.commit());
    second.join();
    EXPECT_TRUE(secondError.isEmpty()) << secondError.toStdString();
    // The refused workstation reads back the first one's row rather than failing.
    EXPECT_EQ(secondId, 9000);
    // The second workstation drew a number for its own row before the key refused it.
    EXPECT_EQ(setupScalar(counter).toInt(), counterBefore + 1);
    EXPECT_EQ(setupScalar(QStringLiteral("SELECT COUNT(*) FROM LANGSENT WHERE LANGSENT = ?"), {key})
                  .toInt(),
              1);
}

// Runs these tests once for each database backend the macro instantiates.
INSTANTIATE_DB_TEST(RuntimeTranslation);
