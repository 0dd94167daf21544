/*
 * Expands a text layout file from the Tsr folder over a header data set and a row data set, then
 * sends the result to one destination chosen from the file's extension and the shared
 * OutputKind(). PrintTextReport reads the layout with ReadLayoutLines and builds a
 * TextReportContext from settings and session values. The layout can run its own statement through
 * runLayoutStatement, which reuses one process-wide data set that ReportStatementDataSet also
 * returns. Output goes through the installed TextReportOutputs, or through a logging fallback when
 * none is installed.
 */
#include "reports/TextReport.h"

#include "reports/InlineQuery.h"
#include "reports/PrinterCodes.h"
#include "reports/ReportRows.h"
#include "reports/SpreadsheetExport.h"
#include "reports/TextLayout.h"
#include "reports/XmlExport.h"

#include "core/Codepage.h"
#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"
#include "core/settings/ConnectionSettings.h"
#include "core/settings/Paths.h"
#include "core/settings/StartupSettings.h"
#include "security/Passwords.h"

#include <QFile>

#include <memory>

namespace {

// Fallback used while no outputs are installed: each call only writes a log line with the caption,
// the line count or the path, so reports still run without windows.
class LoggedOutputs : public TextReportOutputs
{
public:
    void showOnScreen(const QString &caption, const QStringList &lines) override
    {
        qInfo("%s: %lld satır (pencere yok)", qPrintable(caption), qlonglong(lines.size()));
    }
    void saveTextFile(const QStringList &) override { qInfo("Metin dosyası: pencere yok"); }
    void printRaw(const QStringList &lines, const PageHeadings &, const QString &printer) override
    {
        qInfo("Yazıcı %s: %lld satır (pencere yok)", qPrintable(printer), qlonglong(lines.size()));
    }
    void openLayoutForEditing(const QString &path) override { qInfo("%s", qPrintable(path)); }
};

TextReportOutputs *g_outputs = nullptr;

// The single data set shared by every layout statement. It is created on first use and lives until
// exit, so returned pointers stay valid across reports, but each new statement replaces the rows
// they see.
std::unique_ptr<TDDSet> &statementDataSet()
{
    static std::unique_ptr<TDDSet> dataSet;
    return dataSet;
}

// Replaces the today keyword, merges the current report filter into the WHERE clause when that
// filter is not blank, and reopens the shared data set on the main connection with the configured
// timeout. A failed open is logged and raised as a stop, so any returned pointer refers to an open
// data set.
TDDSet *runLayoutStatement(const QString &statement)
{
    QString sql = ReplaceTodayKeyword(statement, SQLToday());
    if (!ReportFilterConditions.trimmed().isEmpty())
        sql = InsertWhereCondition(sql, ReportFilterConditions);
    std::unique_ptr<TDDSet> &dataSet = statementDataSet();
    if (!dataSet)
        dataSet = std::make_unique<TDDSet>();
    dataSet->close();
    dataSet->setConnection(FSDM->DB);
    dataSet->commandTimeout = CommandTimeoutSetting();
    dataSet->setCommandText(sql);
    if (!dataSet->open()) {
        const QString error = dataSet->lastError().text;
        AppendErrorLog(error);
        RaiseStop(TranslateText(QStringLiteral("Raporun sorgusu çalıştırılamadı:"))
                  + QLatin1Char('\n') + error);
    }
    return dataSet.get();
}

// A blank or non-numeric stored value falls back to the default; e.g. a stored "x" with default
// "71" yields 71.
int stationNumber(const QString &section, const QString &key, const QString &defaultValue)
{
    bool ok = false;
    const int value = ReadStationConfig(section, key, defaultValue).trimmed().toInt(&ok);
    return ok ? value : defaultValue.toInt();
}

// FSDM may be null here. The user code and database name then stay empty, and the report title
// setting is read with an empty key and an empty default.
TextReportContext contextFor(const QString &name)
{
    const QString printer = QStringLiteral("Printer");
    TextReportContext context;
    context.layoutName = name;
    context.userCode = FSDM ? FSDM->User : QString();
    context.programDate = ProgramDate();
    context.now = QDateTime::currentDateTime();
    context.companyTitle = CompanyTitleText;
    context.secondTitle = SecondTitleText();
    const QString database = FSDM ? ConnectionDatabaseName(*FSDM->DB) : QString();
    context.vorlindTitle = ReadConfig(QStringLiteral("Rapor Baslik"), database, database);
    context.conditionsText = ReportConditionsText;
    // Only the exact text "1" turns this flag on; any other stored value counts as off.
    context.boldByFontField
        = ReadStationConfig(printer, QStringLiteral("FONT Alanina Göre Koyu Yaz"),
                            QStringLiteral("0"))
          == QLatin1String("1");
    context.boldOnCode = stationNumber(printer, QStringLiteral("Dos Çıktısında Koyu Yazı Modu"),
                                       QStringLiteral("71"));
    context.boldOffCode = stationNumber(
        printer, QStringLiteral("Dos Çıktısında Koyu Yazı Modu İptali"), QStringLiteral("72"));
    context.printListedCount
        = ReadStationConfig(QStringLiteral("Rapor Ciktisi"),
                            QStringLiteral("Listelenen Kismi Yazsin"), QStringLiteral("1"))
          == QLatin1String("1");
    context.trialBalanceByDifference = Startup.trialBalanceByDifference;
    context.continueWithoutField = [](const QString &field) {
        return AskYesNoCancel(
            field + TranslateText(QStringLiteral(" isimli alan hatali ; Devam Edilsin mi ?")));
    };
    context.showInfo = [](const QString &message) { ShowInfo(message); };
    return context;
}

enum class Output { None, Screen, Convert, Spreadsheet, TextFile, Design, Xml, Raw };

// Three fixed form layouts ignore kind and use their own station setting: 0 or 2 goes to the
// screen, 1 to raw printing, 3 to a spreadsheet, 4 to a text file, and anything else to None. For
// other files, .RPF marks a record layout and .LST a list layout. Kind 1 shows a record but
// converts anything else. Kind 5 opens the design for a list, writes XML for a file that is
// neither, and does nothing for a record. Kind 9 prints raw unless the file is a list. Kinds 4, 6,
// 7 and 8 yield None.
Output outputFor(const QString &upper, int kind)
{
    if (upper.contains(QLatin1String("TCIN.RPF")) || upper.contains(QLatin1String("FFATURA.RPF"))
        || upper.contains(QLatin1String("OZFAT.RPF"))) {
        const int fixed = stationNumber(
            QStringLiteral("Printer"),
            QStringLiteral("Folyo ve Fatura Çıktısı (0:Ekran 1:DOS 2:Windows 3:Excel 4 :Dosya)"),
            QStringLiteral("0"));
        switch (fixed) {
        case 0:
        case 2:
            return Output::Screen;
        case 1:
            return Output::Raw;
        case 3:
            return Output::Spreadsheet;
        case 4:
            return Output::TextFile;
        default:
            return Output::None;
        }
    }
    const bool record = upper.contains(QLatin1String(".RPF"));
    const bool list = upper.contains(QLatin1String(".LST"));
    switch (kind) {
    case 0:
        return Output::Screen;
    case 1:
        return record ? Output::Screen : Output::Convert;
    case 2:
        return Output::Spreadsheet;
    case 3:
        return Output::TextFile;
    case 5:
        return record ? Output::None : (list ? Output::Design : Output::Xml);
    case 9:
        return list ? Output::None : Output::Raw;
    default:
        return Output::None;
    }
}

} // namespace

// The caller keeps ownership and must install nullptr again before destroying its outputs.
void SetTextReportOutputs(TextReportOutputs *outputs)
{
    g_outputs = outputs;
}

TextReportOutputs &ReportOutputs()
{
    static LoggedOutputs logged;
    return g_outputs ? *g_outputs : logged;
}

// Null until some layout has run a statement.
TDDSet *ReportStatementDataSet()
{
    return statementDataSet().get();
}

// Strips the byte-order mark and drops every carriage return, so CRLF and LF files split alike.
// Only the one empty entry left by a trailing newline is removed; e.g. "A\r\nB\r\n" gives [A, B],
// and empty input gives an empty list.
QStringList ReadLayoutLines(const QByteArray &bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QString text = DecodeUtf8OrCp1254(data);
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool PrintTextReport(const QString &name, TDDSet *headerSet, TDDSet *rowSet,
                     const QString &printerName)
{
    const QString fileName = CleanFileName(name);
    const QString upper = fileName.toUpper();
    int &kind = OutputKind();
    // kind refers to the shared setting, so this reset outlasts the call.
    if (upper.contains(QLatin1String(".RPF")) && kind != 9)
        kind = 0;
    const QString folder = ProgramFolder(QStringLiteral("Tsr"));
    const QString path = FindFileIgnoringCase(folder, fileName);
    // After the password prompt, kind 4 opens the layout in the editor and returns false. If the
    // prompt is refused, processing continues, and outputFor then gives None.
    if ((upper.contains(QLatin1String(".RPF")) || upper.contains(QLatin1String(".LST")))
        && kind == 4 && AskPassword(QStringLiteral("Liste Çıktı Tasarımı"))) {
        ReportOutputs().openLayoutForEditing(path);
        return false;
    }
    // A .RPR name skips the layout file for spreadsheet output, and also for conversion when a
    // converter is registered.
    if (upper.contains(QLatin1String(".RPR"))) {
        if (kind == 2) {
            ExportListToExcel(rowSet, name);
            return true;
        }
        if (kind == 1 && ReportRunners().convertTextLayout) {
            ReportRunners().convertTextLayout(name, headerSet);
            return true;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        RaiseStop(folder + fileName + QLatin1Char(' ')
                  + TranslateText(QStringLiteral("Form Dosyasi Bulunamadi")));
    const QStringList layout = ReadLayoutLines(file.readAll());
    file.close();

    DataSetRows header(headerSet);
    DataSetRows rows(rowSet);
    // rowData switches to the statement's data set if the layout runs one, so the spreadsheet,
    // design and XML outputs use those rows.
    TDDSet *rowData = rowSet;
    std::unique_ptr<DataSetRows> statementRows;
    TextReportContext context = contextFor(fileName);
    // statementRows owns the wrapper for the statement rows and lives in this scope past
    // ExpandTextLayout. A second statement replaces the first one's wrapper.
    context.runStatement = [&](const QString &statement) {
        rowData = runLayoutStatement(statement);
        statementRows = std::make_unique<DataSetRows>(rowData);
        return statementRows.get();
    };
    const TextReportText text = ExpandTextLayout(layout, headerSet ? &header : nullptr,
                                                 rowSet ? &rows : nullptr, context);
    // Stored before any output runs, including when the output is None.
    LastTextReportHeadings = text.headings;

    switch (outputFor(upper, kind)) {
    case Output::Screen:
        ReportOutputs().showOnScreen(fileName, text.lines);
        break;
    case Output::Convert:
        if (ReportRunners().convertTextLayout)
            ReportRunners().convertTextLayout(name, headerSet);
        else
            ReportOutputs().showOnScreen(fileName, text.lines);
        break;
    case Output::Design:
        // Opens the .FR3 file that matches the list, using the upper-cased name; e.g. REP.LST
        // becomes REP.FR3.
        if (ReportRunners().runQueryDesign)
            ReportRunners().runQueryDesign(
                QString(upper).replace(QLatin1String(".LST"), QLatin1String(".FR3")), rowData);
        else
            ReportOutputs().showOnScreen(fileName, text.lines);
        break;
    case Output::Spreadsheet:
        ExportListToExcel(rowData, name);
        break;
    case Output::TextFile:
        ReportOutputs().saveTextFile(VisibleLines(text.lines));
        break;
    // Every export writes the same file name in EXPORT, so each one replaces the last. A write
    // failure stops with the writer's reason.
    case Output::Xml: {
        const QString target
            = ProgramFolder(QStringLiteral("EXPORT")) + QStringLiteral("XMLDosya.XML");
        QString error;
        if (!WriteDataSetXml(rowData, target, &error))
            RaiseStop(error);
        ShowInfo(TranslateText(QStringLiteral("XML dosyası kaydedildi:")) + QLatin1Char('\n')
                 + target);
        break;
    }
    case Output::Raw:
        ReportOutputs().printRaw(text.lines, text.headings, printerName);
        break;
    case Output::None:
        break;
    }
    // Each route that reaches here returns true, including None, where the layout was only
    // expanded.
    return true;
}
