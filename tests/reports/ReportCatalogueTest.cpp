/*
 * Tests the report catalogue. It covers updating report files from an update site with their
 * versions kept in CONFIG, per-language copies, and the copy, remove and rename commands of the
 * chooser. It also covers running designs and menu reports under listing rights, user levels and
 * passwords, and exporting. The fixture replaces the file fetcher with one that records each
 * request and writes only the files held in m_site. RecordingReportWindows records previews,
 * questions, designer and print calls, and the tests assert on those. SetUp resets the report
 * session before hooking the fetcher; TearDown unhooks it and resets the session again, so no
 * state passes between tests.
 */
#include "ReportTestSupport.h"
#include "support/DbFixture.h"
#include "support/QtPrinters.h"

#include "reports/ReportFiles.h"
#include "reports/ReportRunning.h"
#include "reports/ReportSession.h"
#include "reports/TextReport.h"
#include "reports/engine/DefaultDesign.h"

#include "core/PasswordHash.h"
#include "core/Session.h"
#include "core/dataset/DDSet.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"
#include "core/settings/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    // Parent folders are made first so paths into report subfolders such as FR3_en or
    // RPRTSR/FDTUye can be written. The ASSERT only leaves this helper; the calling test goes on.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty, so tests can compare contents without checking
    // existence first.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A small design over frDB's KODU, for runs that must show something.
QByteArray codeListDesign()
{
    // The title band holds Baslik and Kosullar, which the tests look for as the title and
    // conditions text. The data band prints "Kod " with each KODU, so a run over m_codes shows Kod
    // A1 and Kod B2.
    return QByteArrayLiteral(R"(<report><page name="Page1">
      <band kind="reportTitle" name="ReportTitle1" height="24">
        <text name="Baslik" left="0" top="0" width="400" height="20">başlık yok</text>
        <text name="Kosullar" left="400" top="0" width="300" height="20"/>
      </band>
      <band kind="masterData" name="MasterData1" dataset="frDB" height="18">
        <text name="Kodu" left="0" top="0" width="200" height="18">Kod [frDB."KODU"]</text>
      </band></page></report>)");
}

class ReportCatalogueTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // If the database base setup failed or skipped the test, nothing here may run.
        if (HasFatalFailure() || IsSkipped())
            return;
        ResetReportSession();
        m_windows = std::make_unique<RecordingReportWindows>(m_home->path());
        // Each call records its paths joined by ';' as one entry, so tests can tell one joint
        // request from several. It returns m_fetchSucceeds whether or not a file was written.
        SetReportFileFetcher([this](const QStringList &paths) {
            m_fetched.append(paths.join(QLatin1Char(';')));
            for (const QString &path : paths) {
                if (m_site.contains(path))
                    writeFile(DataFolder() + QLatin1Char('/') + path, m_site.value(path));
            }
            return m_fetchSucceeds;
        });
        exec(QStringLiteral("CREATE TABLE KODLAR (KODU VARCHAR(10))"));
        exec(QStringLiteral("INSERT INTO KODLAR VALUES ('A1'), ('B2')"));
        m_codes = std::make_unique<TDDSet>();
        // Sorting puts A1 before B2 in every run over the report query.
        m_codes->setCommandText(QStringLiteral("SELECT KODU FROM KODLAR ORDER BY KODU"));
        ASSERT_TRUE(m_codes->open());
    }
    void TearDown() override
    {
        // The hooks are unset before the base teardown so no later test sees this fixture's
        // lambdas.
        SetReportFileFetcher({});
        SetReportQueryFormRunner({});
        m_windows.reset();
        m_codes.reset();
        ResetReportSession();
        DbTest::TearDown();
    }

    QString reportPath(const QString &folder, const QString &name)
    {
        return ProgramFolder(folder) + name;
    }
    QString storedVersion(const QString &name)
    {
        // Versions are read from the Rapor Versiyon section keyed by file name. Tests treat an
        // empty result as having no entry.
        return scalar(QStringLiteral(
                          "SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ? AND KEYNAME = ?"),
                      {QStringLiteral("Rapor Versiyon"), name})
            .toString();
    }
    void setNamedPassword(const QString &name, const QString &password)
    {
        // The password is stored hashed, so prompt answers given in plain text are checked against
        // the hash.
        WriteConfig(QStringLiteral("Sistem"), name, HashPassword(password).value());
    }

    std::unique_ptr<RecordingReportWindows> m_windows;
    std::unique_ptr<TDDSet> m_codes;
    QStringList m_fetched;
    QHash<QString, QByteArray> m_site; // what the update site holds
    // The value the fetcher reports back, whatever it wrote.
    bool m_fetchSucceeds = true;
};

TEST_P(ReportCatalogueTest, VersionsAreStoredOnlyAfterAFetchThatSucceeded)
{
    writeFile(reportPath(QStringLiteral("FR3"), QStringLiteral("Liste.FR3")), "eski");
    // A file without a version entry counts as current: the entry is made, nothing is fetched.
    EXPECT_FALSE(AutoUpdateReportFile(QStringLiteral("Liste.FR3"), QStringLiteral("FR3"),
                                      QStringLiteral("1.0")));
    EXPECT_TRUE(m_fetched.isEmpty());
    EXPECT_EQ(storedVersion(QStringLiteral("Liste.FR3")), QStringLiteral("1.0"));

    WriteConfig(QStringLiteral("Rapor Versiyon"), QStringLiteral("Liste.FR3"),
                QStringLiteral("0.9"));
    // The stored 0.9 is older than the requested 1.0, so a fetch is tried. Because it fails, the
    // stored version stays 0.9.
    m_fetchSucceeds = false;
    EXPECT_FALSE(AutoUpdateReportFile(QStringLiteral("Liste.FR3"), QStringLiteral("FR3"),
                                      QStringLiteral("1.0")));
    EXPECT_EQ(m_fetched, QStringList{QStringLiteral("FR3/Liste.FR3")});
    EXPECT_EQ(storedVersion(QStringLiteral("Liste.FR3")), QStringLiteral("0.9"));

    m_fetchSucceeds = true;
    m_site.insert(QStringLiteral("FR3/Liste.FR3"), "yeni");
    // Although the folder is passed with a trailing backslash, the fetched file still replaces the
    // one in FR3, and only then is 1.0 stored.
    EXPECT_TRUE(AutoUpdateReportFile(QStringLiteral("Liste.FR3"), QStringLiteral("FR3\\"),
                                     QStringLiteral("1.0")));
    EXPECT_EQ(storedVersion(QStringLiteral("Liste.FR3")), QStringLiteral("1.0"));
    EXPECT_EQ(readFile(reportPath(QStringLiteral("FR3"), QStringLiteral("Liste.FR3"))), "yeni");

    // Updates switched off: a missing file is not fetched; without a site nothing is stored.
    m_fetched.clear();
    WriteConfig(QStringLiteral("ftp"), QStringLiteral("Raporlari Otomatik ftp sitesinden guncelle"),
                QStringLiteral("0"));
    EXPECT_FALSE(AutoUpdateReportFile(QStringLiteral("Yok.FR3"), QStringLiteral("FR3"),
                                      QStringLiteral("1.0")));
    EXPECT_TRUE(m_fetched.isEmpty());
    WriteConfig(QStringLiteral("ftp"), QStringLiteral("Raporlari Otomatik ftp sitesinden guncelle"),
                QStringLiteral("1"));
    // With updates on but no fetcher set, nothing can arrive, so no version entry is made for the
    // missing file.
    SetReportFileFetcher({});
    EXPECT_FALSE(AutoUpdateReportFile(QStringLiteral("Yok.FR3"), QStringLiteral("FR3"),
                                      QStringLiteral("1.0")));
    EXPECT_TRUE(storedVersion(QStringLiteral("Yok.FR3")).isEmpty());
}

TEST_P(ReportCatalogueTest, LanguageFoldersGetTheirCopiesFirstFromEnglish)
{
    struct Case
    {
        const char *language;
        bool inEnglish;
        bool inTarget;
        QByteArray expected; // empty: no copy
    } cases[] = {
        {"de", true, false, "english"}, {"de", false, false, "turkish"},
        {"en", true, false, "english"}, // English keeps its own copy
        {"fr", false, true, "own"},     // a copy already there stays
        {"tr", true, false, ""},
    };
    int n = 0;
    for (const Case &c : cases) {
        // Each case uses a fresh name, Rapor1.FR3 to Rapor5.FR3, so files from earlier cases
        // cannot affect later ones.
        const QString name = QStringLiteral("Rapor%1.FR3").arg(++n);
        const QString language = QString::fromLatin1(c.language);
        writeFile(reportPath(QStringLiteral("FR3"), name), "turkish");
        if (c.inEnglish)
            writeFile(reportPath(QStringLiteral("FR3_en"), name), "english");
        if (c.inTarget)
            writeFile(reportPath(QStringLiteral("FR3_") + language, name), "own");
        LanguageCode = language;
        EnsureLanguageReportCopy(name, QStringLiteral("FR3"));
        const QString target = reportPath(QStringLiteral("FR3_") + language, name);
        if (c.expected.isEmpty())
            EXPECT_FALSE(QFile::exists(target)) << c.language;
        else
            EXPECT_EQ(readFile(target), c.expected) << c.language;
    }
}

TEST_P(ReportCatalogueTest, ChooserCommandsNeverOverwrite)
{
    const QString folder = ProgramFolder(QStringLiteral("RPRTSR/FDTUye"));
    const QString design = folder + QStringLiteral("Kart.FR3");
    writeFile(design, "kart");
    writeFile(folder + QStringLiteral("Kart.FR3 Kopya 1"), "eski kopya");
    QString error;
    // Copy 1 exists, so the copy is number 2.
    EXPECT_EQ(CopyReportFile(design, &error), folder + QStringLiteral("Kart.FR3 Kopya 2"));
    EXPECT_EQ(readFile(folder + QStringLiteral("Kart.FR3 Kopya 2")), "kart");
    EXPECT_EQ(readFile(folder + QStringLiteral("Kart.FR3 Kopya 1")), "eski kopya");

    const QString removed = RemoveReportFile(folder + QStringLiteral("Kart.FR3 Kopya 1"), &error);
    // Removal moves the file into a SIL subfolder with a Sil-N suffix. Removing a file of the same
    // name again takes the next number, so the first removed copy survives.
    EXPECT_EQ(removed, folder + QStringLiteral("SIL/Kart.FR3 Kopya 1 Sil-1"));
    writeFile(folder + QStringLiteral("Kart.FR3 Kopya 1"), "yine");
    EXPECT_EQ(RemoveReportFile(folder + QStringLiteral("Kart.FR3 Kopya 1"), &error),
              folder + QStringLiteral("SIL/Kart.FR3 Kopya 1 Sil-2"));
    EXPECT_EQ(readFile(removed), "eski kopya");

    // A new name cannot leave the folder nor take another report's place.
    EXPECT_TRUE(RenameReportFile(design, QStringLiteral("Kart.FR3 Kopya 2"), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("zaten var")));
    EXPECT_EQ(readFile(folder + QStringLiteral("Kart.FR3 Kopya 2")), "kart");
    const QString renamed = RenameReportFile(design, QStringLiteral("../../Dışarı.FR3"), &error);
    ASSERT_FALSE(renamed.isEmpty()) << error.toStdString();
    // The ../ parts are dropped, so the renamed file stays in the report's folder. ProgramFolder
    // returns paths ending in a slash, hence the appended one.
    EXPECT_EQ(QFileInfo(renamed).absolutePath() + QLatin1Char('/'), folder);
    EXPECT_FALSE(QFile::exists(design));
}

TEST(ReportFileCopyTest, ACopyThatFailsWhileReadingLeavesTheTargetAsItWas)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString target = folder.filePath(QStringLiteral("Liste.FR3"));
    writeFile(target, "eski");
    // This file opens for reading and fails on the first read.
    QString error;
    EXPECT_FALSE(CopyFileContents(QStringLiteral("/proc/self/mem"), target, &error));
    // After the failed read the target keeps its old bytes and no extra file is left beside it.
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(target), "eski");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("Liste.FR3")});
}

TEST_P(ReportCatalogueTest, TheListingRightIsCheckedBeforeTheDesignLoads)
{
    writeFile(reportPath(QStringLiteral("FR3"), QStringLiteral("Gizli.FR3")), codeListDesign());
    m_sdm->UserG = QStringLiteral("SATIS");
    // The USERD row denies listing to group SATIS; its form is written in upper case while the run
    // uses Gizli.FR3, and the right still applies. Level 9 means a question is asked before the
    // run.
    exec(QStringLiteral(
        "INSERT INTO USERD (USERDID, KODU, FORM, LISTE) VALUES (1, 'SATIS', 'GIZLI.FR3', 0)"));
    UserLevel = 9;
    m_windows->answers = {ReportShowOnScreen};
    // The setting off: the report runs though the group has no right.
    RunQueryFastReport(QStringLiteral("Gizli.FR3"), m_codes.get());
    EXPECT_EQ(m_windows->previews.size(), 1);
    WriteConfig(QStringLiteral("Raporlar"),
                QStringLiteral("Menudeki Raporlar Liste Yetkisi Ile Sinirli"), QStringLiteral("1"));
    // With the setting on, the check throws before any question, so previews and questions stay at
    // their counts from the first run.
    try {
        RunQueryFastReport(QStringLiteral("Gizli.FR3"), m_codes.get());
        ADD_FAILURE() << "the run went on";
    } catch (const EException &stop) {
        EXPECT_EQ(stop.message(), QStringLiteral("Gizli.FR3 raporunu almaya yetkili degilsiniz."));
    }
    EXPECT_EQ(m_windows->previews.size(), 1);
    EXPECT_EQ(m_windows->questions, 1);
}

TEST_P(ReportCatalogueTest, RunningADesignOverTheReportQuery)
{
    const QString path = reportPath(QStringLiteral("FR3"), QStringLiteral("Kodlar.FR3"));
    writeFile(path, codeListDesign());
    ReportTitleText = QStringLiteral("Kod Listesi");
    ReportConditionsText = QStringLiteral(" Koşullar : KODU: [A] .. B");
    UserLevel = 5; // no question below 6
    // The title and conditions globals are used by this one run and then cleared, as the last
    // check shows.
    RunQueryFastReport(QStringLiteral("Kodlar.FR3"), m_codes.get());
    ASSERT_EQ(m_windows->texts.size(), 1);
    EXPECT_EQ(m_windows->questions, 0);
    const QString text = m_windows->texts.first();
    EXPECT_TRUE(text.contains(QStringLiteral("Kod Listesi")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("Koşullar : KODU: [A] .. B"))); // brackets shown as typed
    EXPECT_TRUE(text.contains(QStringLiteral("Kod A1")) && text.contains(QStringLiteral("Kod B2")));
    EXPECT_TRUE(ReportTitleText.isEmpty() && ReportConditionsText.isEmpty());

    // Level 6 is asked: cancel stops, design needs the password, print prints.
    UserLevel = 6;
    setNamedPassword(QStringLiteral("FR Rapor Tasarım"), QStringLiteral("gizli"));
    // The three answers go one per run: the first is cancelled, the second and third ask for the
    // designer. The wrong password throws, and the right one opens the designer on the file, after
    // which one preview is recorded.
    m_windows->answers = {ReportCancel, ReportDesign, ReportDesign};
    RunQueryFastReport(QStringLiteral("Kodlar.FR3"), m_codes.get());
    m_prompts.texts = {QStringLiteral("yanlış")};
    try {
        RunQueryFastReport(QStringLiteral("Kodlar.FR3"), m_codes.get());
        ADD_FAILURE() << "a wrong password opened the design";
    } catch (const EException &stop) {
        EXPECT_EQ(stop.message(),
                  QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı."));
    }
    m_prompts.texts = {QStringLiteral("gizli")};
    RunQueryFastReport(QStringLiteral("Kodlar.FR3"), m_codes.get());
    EXPECT_EQ(m_windows->designed, QStringList{path});
    EXPECT_EQ(m_windows->previews.size(), 1);
    // While a report query form is open nobody is asked.
    SetReportQueryFormOpen(true);
    RunQueryFastReport(QStringLiteral("Kodlar.FR3"), m_codes.get());
    SetReportQueryFormOpen(false);
    EXPECT_EQ(m_windows->previews.size(), 2);
    EXPECT_EQ(m_windows->questions, 3);
}

TEST_P(ReportCatalogueTest, MissingDesignsAreMadeFromTheBuiltInOne)
{
    // Updates are off so no fetch is tried for the missing design.
    WriteConfig(QStringLiteral("ftp"), QStringLiteral("Raporlari Otomatik ftp sitesinden guncelle"),
                QStringLiteral("0"));
    const QString asked = reportPath(QStringLiteral("FR3"), QStringLiteral("Yeni.FR3"));
    m_prompts.answers = {UserPrompts::Answer::No};
    // Answering No creates nothing. Answering Yes then builds the file from the built-in design,
    // shows the info message and opens the designer on it.
    RunQueryFastReport(QStringLiteral("Yeni.FR3"), m_codes.get());
    EXPECT_FALSE(QFile::exists(asked));
    m_prompts.answers = {UserPrompts::Answer::Yes};
    RunQueryFastReport(QStringLiteral("Yeni.FR3"), m_codes.get());
    EXPECT_TRUE(QFile::exists(asked));
    EXPECT_TRUE(m_prompts.infos.contains(
        QStringLiteral("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız...")));
    EXPECT_EQ(m_windows->designed, QStringList{asked});
    EXPECT_TRUE(m_prompts.questions.contains(
        QStringLiteral("FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? ")));

    // RunFastReport makes it without asking; with printDirect an existing one is printed.
    m_prompts.questions.clear();
    // RunFastReport builds Etiket.FR3 without asking and opens the designer. With printDirect set
    // and the file now present, the second call prints it without a question even at level 9.
    RunFastReport(QStringLiteral("Etiket.FR3"), m_codes.get());
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    EXPECT_EQ(m_windows->designed.size(), 2);
    UserLevel = 9;
    RunFastReport(QStringLiteral("Etiket.FR3"), m_codes.get(), nullptr, nullptr, nullptr, nullptr,
                  nullptr, true);
    EXPECT_EQ(m_windows->printed, QStringList{QStringLiteral("Etiket.FR3")});
    EXPECT_EQ(m_windows->questions, 0);
}

TEST_P(ReportCatalogueTest, MenuReportsAreFetchedCheckedAndRun)
{
    // The report file is a query, a " 0 " line, a title and a field template. The WHERE clause
    // leaves out B2, which the screen checks rely on.
    const QByteArray report
        = QStringLiteral("SELECT KODU FROM KODLAR WHERE KODU <> \"B2\" ORDER BY KODU\r\n"
                         " 0 \r\n"
                         " KOD LİSTESİ\r\n"
                         "{[KODU     ]}\r\n")
              .toUtf8();
    RecordingTextOutputs outputs;
    SetTextReportOutputs(&outputs);
    // A report the office does not have yet comes from the update site, with its design.
    m_site.insert(QStringLiteral("RPR/F401.rpr"), report);
    OpenMenuReport(QStringLiteral("F401.rpr"), QStringLiteral("1.0"));
    // A menu report the office lacks is fetched together with its design in one request, then its
    // version is stored and it runs to the screen. FileStatementLog is off again afterwards.
    EXPECT_EQ(m_fetched.first(), QStringLiteral("RPR/F401.rpr;FR3/F401.FR3"));
    EXPECT_EQ(storedVersion(QStringLiteral("F401.rpr")), QStringLiteral("1.0"));
    EXPECT_FALSE(FileStatementLog);
    ASSERT_EQ(outputs.screens.size(), 1);
    EXPECT_TRUE(outputs.screens.first().join(QLatin1Char('\n')).contains(QStringLiteral("A1")));
    EXPECT_FALSE(outputs.screens.first().join(QLatin1Char('\n')).contains(QStringLiteral("B2")));

    // A newer version asked for: two fetches of one file each.
    m_fetched.clear();
    // A newer version requested for a file already present gives two separate single-file fetches,
    // and 2.0 is then stored.
    OpenMenuReport(QStringLiteral("F401.rpr"), QStringLiteral("2.0"));
    EXPECT_EQ(m_fetched.mid(0, 2),
              (QStringList{QStringLiteral("RPR/F401.rpr"), QStringLiteral("FR3/F401.FR3")}));
    EXPECT_EQ(storedVersion(QStringLiteral("F401.rpr")), QStringLiteral("2.0"));

    // The report password, then a missing report.
    setNamedPassword(QStringLiteral("Raporlama Şifresi"), QStringLiteral("rapor"));
    m_prompts.texts = {QStringLiteral("yanlış")};
    OpenMenuReport(QStringLiteral("F401.rpr"), QStringLiteral("2.0"));
    EXPECT_EQ(outputs.screens.size(), 2);
    m_prompts.texts = {QStringLiteral("rapor")};
    // After the right password, with fetching failing, the missing F999.rpr throws with the full
    // RPR path in its message.
    m_fetchSucceeds = false;
    try {
        OpenMenuReport(QStringLiteral("F999.rpr"), QStringLiteral("1.0"));
        ADD_FAILURE() << "a missing report ran";
    } catch (const EException &stop) {
        EXPECT_EQ(stop.message(), ProgramFolder(QStringLiteral("RPR"))
                                      + QStringLiteral("F999.rpr Dosyası Bulunamadı"));
    }
    // outputs is local to this test, so the pointer is cleared before it goes out of scope.
    SetTextReportOutputs(nullptr);
}

TEST_P(ReportCatalogueTest, AMenuReportInAnotherLanguageIsCopiedBeforeItRuns)
{
    writeFile(reportPath(QStringLiteral("RPR"), QStringLiteral("F402.rpr")),
              "SELECT KODU FROM KODLAR\r\n0\r\n{[KODU]}\r\n");
    // With English chosen, the report exists only in RPR, so it must be copied into RPR_en before
    // running.
    LanguageCode = QStringLiteral("en");
    RprFolder = QStringLiteral("RPR_en");
    Fr3Folder = QStringLiteral("FR3_en");
    QStringList run;
    // This lambda stands in for the query form. It checks that the form-open flag and
    // FileStatementLog are both set during the run; the test then checks both are cleared
    // afterwards.
    SetReportQueryFormRunner([&run](const QString &name) {
        run.append(name);
        EXPECT_TRUE(ReportQueryFormOpen());
        EXPECT_TRUE(FileStatementLog);
    });
    OpenMenuReport(QStringLiteral("F402.rpr"), QStringLiteral("1.0"));
    EXPECT_EQ(run, QStringList{QStringLiteral("F402.rpr")});
    EXPECT_TRUE(QFile::exists(reportPath(QStringLiteral("RPR_en"), QStringLiteral("F402.rpr"))));
    EXPECT_FALSE(ReportQueryFormOpen());
    EXPECT_FALSE(FileStatementLog);
}

TEST_P(ReportCatalogueTest, ExportsWriteTheDesignIntoTheExportFolder)
{
    writeFile(reportPath(QStringLiteral("FR3"), QStringLiteral("Kodlar.FR3")), codeListDesign());
    ASSERT_TRUE(FRExport(QStringLiteral("Kodlar.FR3"), QStringLiteral("kodlar.html"),
                         QStringLiteral("HTML"), m_codes.get()));
    EXPECT_TRUE(readFile(ProgramFolder(QStringLiteral("Export")) + QStringLiteral("kodlar.html"))
                    .contains("Kod B2"));
    // The ../ in the name is dropped, so both exports land inside Export, which must then hold
    // exactly two files.
    ASSERT_TRUE(FRExport(QStringLiteral("Kodlar.FR3"), QStringLiteral("../kodlar.pdf"),
                         QStringLiteral("PDF"), m_codes.get()));
    const QStringList written
        = QDir(ProgramFolder(QStringLiteral("Export"))).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 2);
    const QString pdf = written.filter(QStringLiteral(".pdf")).value(0);
    EXPECT_TRUE(
        PdfText(ProgramFolder(QStringLiteral("Export")) + pdf).contains(QStringLiteral("Kod A1")));
    // A design that does not exist makes the export return false.
    EXPECT_FALSE(
        FRExport(QStringLiteral("Yok.FR3"), QStringLiteral("yok.pdf"), QString(), m_codes.get()));
}

// Runs each ReportCatalogueTest case once per database backend.
INSTANTIATE_DB_TEST(ReportCatalogueTest);

} // namespace
