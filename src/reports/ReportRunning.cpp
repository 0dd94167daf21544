/*
 * Runs design reports and menu text reports, and sends all window work through a ReportWindows set
 * by SetReportWindows, or else LoggedWindows. RunFastReport and RunQueryFastReport follow the same
 * path: checkBeforeRun, then load the design or create the built-in one, optionally ask the user,
 * fill fixed objects, prepare, then preview or print. OpenMenuReport fetches updates, checks the
 * list right and password, then hands the file to the query form runner or RunMenuReportFile. That
 * function reads the statement and layout and picks a design report or a text report. Shared state
 * is the report texts, the query-form-open flag and FileStatementLog, each reset by a guard's
 * destructor.
 */
#include "reports/ReportRunning.h"

#include "reports/ExportFiles.h"
#include "reports/InlineQuery.h"
#include "reports/ReportFiles.h"
#include "reports/ReportHost.h"
#include "reports/ReportSession.h"
#include "reports/TextReport.h"
#include "reports/engine/DefaultDesign.h"
#include "reports/engine/LayoutConversion.h"
#include "reports/engine/ReportOutput.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/settings/Paths.h"
#include "security/Passwords.h"

#include <QFile>
#include <QFileInfo>

namespace {

class LoggedWindows : public ReportWindows
{
public:
    // Logs the title and page count, 0 when nothing was prepared.
    void preview(ReportHost &host) override
    {
        qInfo("Rapor %s: %d sayfa (pencere yok)", qPrintable(host.title),
              host.prepared() ? host.prepared()->pageCount() : 0);
    }
    // Without a window nothing is printed, so the answer is false.
    bool print(ReportHost &, const QString &, bool) override { return false; }
    void design(ReportHost &host) override
    {
        qInfo("Rapor tasarımı %s (pencere yok)", qPrintable(host.designPath));
    }
    // Always showing on screen lets askBeforeRun go on without printing.
    ReportAction askAction() override { return ReportShowOnScreen; }
};

// Null until SetReportWindows; CurrentReportWindows then uses LoggedWindows.
ReportWindows *g_windows = nullptr;
ReportQueryFormRunner g_queryForm;
// Set while the query form runs a menu report; RunQueryFastReport skips the report question
// meanwhile.
bool g_queryFormOpen = false;

// Clears the texts a caller set for one run when the run ends, however it ends.
struct SharedTextsCleared
{
    // The destructor also runs when RaiseStop ends the run, so the texts never carry over to the
    // next run.
    ~SharedTextsCleared()
    {
        ReportTitleText.clear();
        ReportConditionsText.clear();
    }
};

// A load failure stops the whole run with the load message.
void loadOrStop(ReportHost &host, const QString &path)
{
    QString error;
    if (!host.load(path, &error))
        RaiseStop(error);
}

// "&Dizayn Et": the design password first; a refused one stops the run.
void designWithPassword(ReportHost &host)
{
    // A refused password stops the run before any design window opens.
    if (!AskPassword(QStringLiteral("FR Rapor Tasarım")))
        RaiseStop(
            TranslateText(QStringLiteral("Tasarım Degistirme Yetkiniz Sistemde Bulunamadı.")));
    CurrentReportWindows().design(host);
}

// A new design file from the built-in design, loaded back into `host`.
// The report question, for users of level 6 and above: false when the run ends here (cancelled,
// or the design was opened instead); `print` is set when printing was chosen.
bool askBeforeRun(ReportHost &host, bool *print)
{
    // Below level 6 nothing is asked and the run goes on, printing only if the caller already set
    // `print`.
    if (UserLevel < 6)
        return true;
    switch (CurrentReportWindows().askAction()) {
    // Cancelling and designing both end the run; designing opens the design window only after the
    // password is given.
    case ReportCancel:
        return false;
    case ReportDesign:
        designWithPassword(host);
        return false;
    case ReportPrint:
        *print = true;
        return true;
    default:
        return true;
    }
}

// Saving and then reloading makes the host hold exactly what the file holds; a failure of either
// step stops the run.
void createDefaultDesign(ReportHost &host, const QString &path)
{
    host.design = DefaultReportDesign();
    host.designPath = path;
    QString error;
    if (!host.save(&error))
        RaiseStop(error);
    loadOrStop(host, path);
}

void checkBeforeRun(const QString &fileName)
{
    // The design is checked against the fixed version "1.0"; the list-right check comes last and
    // may stop the run.
    EnsureLanguageReportCopy(fileName, QStringLiteral("FR3"));
    AutoUpdateReportFile(fileName, Fr3Folder, QStringLiteral("1.0"));
    CheckReportListRight(fileName);
}

QString designNameOf(const QString &reportName)
{
    // Matches ignoring case and cuts at the first ".RPR": "Sales.rpr" gives "Sales.FR3", and
    // "Stock" gives "Stock.FR3".
    const qsizetype at = reportName.toUpper().indexOf(QLatin1String(".RPR"));
    return (at >= 0 ? reportName.left(at) : reportName) + QStringLiteral(".FR3");
}

// The menu report's statement made ready as the report query form makes it.
QString menuStatement(QString sql)
{
    // Double quotes become single quotes first, so a trailing asterisk then becomes a LIKE
    // wildcard: AD LIKE "A*" gives AD LIKE 'A%'.
    sql.replace(QLatin1Char('"'), QLatin1Char('\''));
    sql.replace(QLatin1String("*'"), QLatin1String("%'"));
    return sql;
}

} // namespace

void SetReportWindows(ReportWindows *windows)
{
    g_windows = windows;
}

ReportWindows &CurrentReportWindows()
{
    // Created on the first call that has no windows set.
    static LoggedWindows logged;
    return g_windows ? *g_windows : logged;
}

void SetReportQueryFormRunner(ReportQueryFormRunner runner)
{
    g_queryForm = std::move(runner);
}

bool ReportQueryFormOpen()
{
    return g_queryFormOpen;
}

void SetReportQueryFormOpen(bool open)
{
    g_queryFormOpen = open;
}

QString DesignFilePath(const QString &folderName, const QString &fileName)
{
    // The name is cleaned, then matched ignoring case; the path may not exist, so callers check.
    return FindFileIgnoringCase(ProgramFolder(folderName), CleanFileName(fileName));
}

void RunQueryFastReport(const QString &fileName, TDDSet *dataSet)
{
    // Declared first so the texts are cleared on every return and stop below.
    SharedTextsCleared cleared;
    checkBeforeRun(fileName);
    ReportHost host;
    host.link(1, dataSet);
    host.useDetailVariables = true;
    host.title = ReportTitleText.isEmpty() ? fileName : ReportTitleText;
    const QString path = DesignFilePath(Fr3Folder, fileName);
    // A missing design is created only on confirmation, then opened in the designer; no report
    // runs in either case.
    if (!QFileInfo::exists(path)) {
        if (!AskConfirm(
                QStringLiteral("FR3 dizaynı bulunmadı; şimdi siz oluşturmak ister misiniz ? ")))
            return;
        createDefaultDesign(host, path);
        ShowInfo(
            QStringLiteral("Dizayn Dosyası Yaratıldı ; Rapor İçin FSDM.q tablosunu kullanınız..."));
        CurrentReportWindows().design(host);
        return;
    }
    loadOrStop(host, path);
    bool print = false; // a report over the query is shown, whatever the answer
    // With the query form open no question is asked, so the report is always shown.
    if (!ReportQueryFormOpen() && !askBeforeRun(host, &print))
        return;
    host.fillFixedObjects();
    QString error;
    // Here a failed prepare stops the run, while RunFastReport only shows the message and returns.
    if (!host.prepare(&error))
        RaiseStop(error);
    CurrentReportWindows().preview(host);
}

void RunFastReport(const QString &fileName, TDDSet *ds1, TDDSet *ds2, TDDSet *ds3, TDDSet *ds4,
                   TDDSet *ds5, TDDSet *ds6, bool printDirect)
{
    ReportHost host;
    // All six slots are linked; null entries leave theirs empty.
    const TDDSet *sets[] = {ds1, ds2, ds3, ds4, ds5, ds6};
    for (int i = 0; i < 6; ++i)
        host.link(i + 1, const_cast<TDDSet *>(sets[i]));
    RunFastReport(host, fileName, printDirect);
}

void RunFastReport(ReportHost &host, const QString &fileName, bool printDirect)
{
    checkBeforeRun(fileName);
    const QString path = DesignFilePath(Fr3Folder, fileName);
    // A title the caller set is kept.
    if (host.title.isEmpty())
        host.title = fileName;
    // Unlike RunQueryFastReport, a missing design is created and opened in the designer without
    // asking.
    if (!QFileInfo::exists(path)) {
        createDefaultDesign(host, path);
        CurrentReportWindows().design(host);
        return;
    }
    loadOrStop(host, path);
    bool print = printDirect;
    // printDirect skips the question and prints; otherwise the answer decides.
    if (!printDirect && !askBeforeRun(host, &print))
        return;
    host.fillFixedObjects();
    QString error;
    if (!host.prepare(&error)) {
        ShowError(error);
        return;
    }
    if (print)
        CurrentReportWindows().print(host, QString(), true);
    else
        CurrentReportWindows().preview(host);
}

void OpenMenuReport(const QString &fileName, const QString &version)
{
    // Both paths are relative to the data folder, as the update site expects.
    const QString name = CleanFileName(fileName);
    const QString designName = designNameOf(name);
    const QString textPath = RprFolder + QLatin1Char('/') + name;
    const QString designPath = Fr3Folder + QLatin1Char('/') + designName;
    const auto textReportHere
        = [&] { return QFileInfo::exists(FindFileIgnoringCase(ProgramFolder(RprFolder), name)); };
    // Presence in the base "RPR" folder decides the fetch. There, files are fetched only when the
    // stored version differs: stored "2", asked "3" fetches the text and the design, and only the
    // text fetch counts. With no stored version, StoredReportVersion stores the asked one and
    // nothing is fetched. Elsewhere, both files are fetched together.
    const bool inBaseFolder
        = QFileInfo::exists(FindFileIgnoringCase(ProgramFolder(QStringLiteral("RPR")), name));
    bool fetched = false;
    if (inBaseFolder) {
        if (StoredReportVersion(name, version) != version) {
            fetched = FetchReportFiles({textPath});
            FetchReportFiles({designPath});
        }
    } else {
        fetched = FetchReportFiles({textPath, designPath});
    }
    // The version is recorded only when the text fetch succeeded and the file is now in the
    // language folder.
    if (fetched && textReportHere())
        WriteConfig(QStringLiteral("Rapor Versiyon"), name, version);

    CheckReportListRight(name);
    // A refused password ends the call quietly.
    if (!AskPassword(QStringLiteral("Raporlama Şifresi")))
        return;
    AutoUpdateReportFile(name, RprFolder, version);
    EnsureLanguageReportCopy(name, QStringLiteral("RPR"));
    EnsureLanguageReportCopy(designName, QStringLiteral("FR3"));
    // Without the text report in the language folder the run stops.
    if (!textReportHere())
        RaiseStop(ProgramFolder(RprFolder) + name + QLatin1Char(' ')
                  + TranslateText(QStringLiteral("Dosyası Bulunamadı")));

    // Turns statement logging and the form-open flag off however the run ends.
    struct StatementLogOff
    {
        ~StatementLogOff()
        {
            FileStatementLog = false;
            SetReportQueryFormOpen(false);
        }
    } logOff;
    FileStatementLog = true;
    // An installed query form runner takes over the run; otherwise the file runs directly.
    if (g_queryForm) {
        SetReportQueryFormOpen(true);
        g_queryForm(name);
    } else {
        RunMenuReportFile(name);
    }
}

void RunMenuReportFile(const QString &fileName)
{
    const QString name = CleanFileName(fileName);
    const QString path = FindFileIgnoringCase(ProgramFolder(RprFolder), name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        RaiseStop(path + QLatin1Char(' ')
                  + TranslateText(QStringLiteral("Rapor Dosyasi Bulunamadi")));
    const QStringList lines = ReadLayoutLines(file.readAll());
    file.close();
    const QString sql = menuStatement(lines.value(0));
    const QString upper = sql.toUpper();
    // Any statement containing "USER" or "CONFIG", in any case, is refused.
    if (upper.contains(QLatin1String("USER")) || upper.contains(QLatin1String("CONFIG")))
        RaiseStop(TranslateText(QStringLiteral("Bu tablolarla rapor alinamaz")));
    if (!IsSingleSelect(sql))
        RaiseStop(TranslateText(QStringLiteral("Raporun sorgusu tek bir SELECT olmalıdır:"))
                  + QLatin1Char(' ') + name);
    bool numeric = false;
    // Spaces are removed first, so " 6 " gives 6; a blank or non-numeric line keeps the current
    // OutputKind().
    int kind = QString(lines.value(1)).remove(QLatin1Char(' ')).toInt(&numeric);
    if (!numeric)
        kind = OutputKind();
    const QString designName = designNameOf(name);
    // Kind 7 without its design file falls back to 2, and the chosen kind is stored for later
    // runs.
    if (kind == 7 && !QFileInfo::exists(DesignFilePath(Fr3Folder, designName)))
        kind = 2;
    OutputKind() = kind;
    const QStringList layout = lines.mid(2);
    QString error;
    // The layout goes into the "Tsr" folder with CRLF line ends.
    if (!WriteTextLines(ProgramFolder(QStringLiteral("Tsr")) + name, layout, "\r\n", &error))
        RaiseStop(error);

    TDDSet query;
    query.setConnection(FSDM->DB);
    query.commandTimeout = CommandTimeoutSetting();
    query.setCommandText(ReplaceTodayKeyword(sql, SQLToday()));
    if (!query.open())
        RaiseStop(TranslateText(QStringLiteral("Raporun sorgusu çalıştırılamadı:"))
                  + QLatin1Char('\n') + query.lastError().text);
    // Kinds 6 and 7 run the design report over the query, titled from the layout; every other kind
    // prints a text report.
    if (kind == 6 || kind == 7) {
        ReportTitleText = ParseListLayout(layout, {}).title;
        RunQueryFastReport(designName, &query);
    } else {
        PrintTextReport(name, &query, &query);
    }
}

bool FRExport(const QString &FRName, const QString &FlName, const QString &ExportType, TDDSet *tFR,
              TDDSet *tFR2, TDDSet *tFR3)
{
    // Only three sets are linked, and the design is taken from the base "FR3" folder.
    ReportHost host;
    host.link(1, tFR);
    host.link(2, tFR2);
    host.link(3, tFR3);
    QString error;
    // Failures go to the error log only; nothing is shown to the user.
    if (!host.load(DesignFilePath(QStringLiteral("FR3"), FRName), &error)) {
        AppendErrorLog(error);
        return false;
    }
    host.fillFixedObjects();
    if (!host.prepare(&error)) {
        AppendErrorLog(error);
        return false;
    }
    const QString target = ProgramFolder(QStringLiteral("Export")) + CleanFileName(FlName);
    // "HTML" in any case writes HTML; every other type writes PDF.
    const bool html = ExportType.compare(QLatin1String("HTML"), Qt::CaseInsensitive) == 0;
    const bool written = html ? WriteReportHtml(*host.prepared(), target, FRName, &error)
                              : WriteReportPdf(*host.prepared(), target, FRName, &error);
    if (!written)
        AppendErrorLog(error);
    return written;
}

void InstallReportRunners()
{
    ReportRunners().convertTextLayout = ConvertTextLayoutToFastReport;
    ReportRunners().runQueryDesign = RunQueryFastReport;
}
