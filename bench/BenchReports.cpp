// A text report of 7 200 and of 72 000 detail lines with groups and totals: expanded, shown in the
// output window and printed to PDF, against a raw QSqlQuery reading the same rows and padding
// their values into fixed columns; the ratio of the two sizes shows whether the time grows with
// the rows alone. Then a spreadsheet of 100 000 rows x 10 columns written in constant memory,
// against the raw query reading the same cells, with the writer's peak memory.

#include "LargeData.h"

#include "reports/ReportRows.h"
#include "reports/SpreadsheetExport.h"
#include "reports/TextLayout.h"
#include "reports/ui/Cikti.h"
#include "reports/ui/ReportTextView.h"

#include "core/Formats.h"
#include "core/dataset/DDSet.h"
#include "core/db/VorlindDB.h"
#include "stdforms/ui/ProgramLook.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <vector>

namespace {

// Ordered by GRUP first, so each group's rows arrive together, as the groups and their totals
// need. Within a group the rows follow ID.
const QString kDetailSelect = QStringLiteral(
    "SELECT GRUP, KODU, ADI, TUTAR, TARIH FROM BENCH_LISTE WHERE ID <= %1 ORDER BY GRUP, ID");

// The layout that expandedReport expands; its detail line names the same five columns that
// kDetailSelect returns.
const QStringList kLayout = {
    QStringLiteral(" Vorlind Bilisim                                         Tarih : [BUGUN   ]"),
    QStringLiteral(" Satış Listesi                                           Saat  : [>BUSAAT ]"),
    QString(),
    QStringLiteral(" Grup Kodu       Adı                       Tutar      Tarih"),
    QStringLiteral(" ---- ---------- -------------------- ------------ ----------"),
    QStringLiteral("{[^GRUP] [KODU    ] [ADI                ] [~2TUTAR    ] [TARIH   ]}"),
};

// Medians in milliseconds of the raw pass, the expansion and showing the window, a single PDF
// time, and the line count of the last expansion.
struct ReportTimes
{
    double raw = 0;
    double expand = 0;
    double screen = 0;
    double pdf = 0;
    qsizetype lines = 0;
};

constexpr int kRepetitions = 5;

// Reads the rows once and builds each into a line of fixed columns, the raw counterpart of
// expanding the layout.
double rawReport(TVorlindDB &db, const QString &sql)
{
    volatile qsizetype sink = 0;
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    query.exec(sql);
    QStringList lines;
    // leftJustified with truncation pads or cuts each value to exactly its width, and a space
    // follows. Every line is therefore 1 + 59 + 5 = 65 characters; for example, "AB" in the first
    // column becomes "AB" plus five spaces.
    const int widths[] = {6, 10, 21, 12, 10};
    while (query.next()) {
        QString line = QStringLiteral(" ");
        for (int c = 0; c < 5; ++c)
            line += query.value(c).toString().leftJustified(widths[c], QLatin1Char(' '), true)
                    + QLatin1Char(' ');
        lines.append(line);
    }
    // Only the count reaches the volatile sink, which forces the lines to be built.
    sink = sink + lines.size();
    return MillisecondsOf(timer);
}

// Opening the rows in a data set and expanding the layout over them.
double expandedReport(TVorlindDB &db, const QString &sql, TextReportText *text)
{
    TDDSet dataSet;
    dataSet.setConnection(&db);
    dataSet.setCommandText(sql);
    TextReportContext context;
    context.layoutName = QStringLiteral("BENCH.RPR");
    // A fixed program date and the current time are set before the timer starts, so building the
    // context is not measured.
    context.programDate = QDate(2011, 3, 25);
    context.now = QDateTime::currentDateTime();
    QElapsedTimer timer;
    // The timer starts before open, so reading the rows counts toward the expansion time, just as
    // the query does on the raw side.
    timer.start();
    dataSet.open();
    DataSetRows source(&dataSet);
    *text = ExpandTextLayout(kLayout, nullptr, &source, context);
    return MillisecondsOf(timer);
}

ReportTimes measureReport(TVorlindDB &db, int rows, const QString &folder)
{
    volatile qsizetype sink = 0;
    ReportTimes times;
    const QString sql = kDetailSelect.arg(rows);
    TextReportText text;
    std::vector<double> raws, expands;
    // Raw and expansion alternate within one loop, so neither side runs all its passes first.
    for (int i = 0; i < kRepetitions; ++i) {
        raws.push_back(rawReport(db, sql));
        expands.push_back(expandedReport(db, sql, &text));
    }
    times.raw = MedianOf(raws);
    times.expand = MedianOf(expands);
    // text holds the last expansion, and its line count is what gets printed and used as the row
    // label.
    times.lines = text.lines.size();

    QElapsedTimer timer;
    std::vector<double> screens;
    for (int i = 0; i < kRepetitions; ++i) {
        timer.restart();
        // A new window on every repetition, so each time covers building it with all the lines,
        // showing it and painting it once through grab.
        TFCikti window(QStringLiteral("BENCH.RPR"), text.lines);
        window.resize(1000, 700);
        window.show();
        sink = sink + window.grab().width() + window.M->pageStarts().size();
        screens.push_back(MillisecondsOf(timer));
    }
    times.screen = MedianOf(screens);

    // The PDF is timed once. The closing brace destroys the window and the printer inside the
    // timing, so their teardown counts too.
    timer.restart();
    {
        TFCikti window(QStringLiteral("BENCH.RPR"), text.lines);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder + QStringLiteral("/bench.pdf"));
        window.printOnPages(printer);
    }
    times.pdf = MillisecondsOf(timer);
    return times;
}

// Compares a raw read of 100 000 rows x 10 columns turned into text with a data set reading the
// same rows plus WriteWorkbook writing them to bench.xlsx. The printed ratio sets read plus write
// against raw.
void measureWorkbook(TVorlindDB &db, const QString &folder, const char *name)
{
    const QString sql = QStringLiteral(
        "SELECT ID, KODU, ADI, TUTAR, TARIH, GRUP, ID * 2 AS IKI, TUTAR * 2 AS CIFT, ADI AS AD2, "
        "KODU AS KOD2 FROM BENCH_LISTE WHERE ID <= 100000 ORDER BY ID");
    volatile qsizetype sink = 0;
    QElapsedTimer timer;
    timer.start();
    {
        QSqlQuery query(db.database());
        query.setForwardOnly(true);
        query.exec(sql);
        // The column count comes from the result record, so the loop converts every selected
        // column, aliases included.
        const int columns = query.record().count();
        while (query.next()) {
            for (int c = 0; c < columns; ++c)
                sink = sink + query.value(c).toString().size();
        }
    }
    const double raw = MillisecondsOf(timer);

    TDDSet dataSet;
    dataSet.setConnection(&db);
    dataSet.setCommandText(sql);
    dataSet.open();
    DataSetRows rows(&dataSet);
    timer.restart();
    // Index 99 999 is the last of the 100 000 rows, counted from 0.
    rows.hasRow(99999); // the data set reads its rows first: they are measured apart
    const double read = MillisecondsOf(timer);
    WorkbookLayout layout;
    layout.sheetName = QStringLiteral("Bench");
    layout.title = QStringLiteral("Bench");
    layout.now = QDateTime::currentDateTime();
    // The resident size after the rows are loaded is the base. VmHWM after the write minus that
    // base is the writer's own peak above the loaded rows.
    const long before = MemoryKb("VmRSS:");
    ResetPeakMemory();
    QString error;
    timer.restart();
    const bool written
        = WriteWorkbook(rows, folder + QStringLiteral("/bench.xlsx"), layout, &error);
    const double write = MillisecondsOf(timer);
    const long peak = MemoryKb("VmHWM:");
    std::printf(
        "%-10s xlsx 100000 x 10: raw read %8.1f ms   data set read %8.1f ms   written %8.1f ms "
        "(read + write x%.1f raw)%s\n"
        "%-10s           writer peak memory above the loaded rows: %ld kB (file %lld kB)\n",
        name, raw, read, write, (read + write) / raw,
        written ? "" : qPrintable(QStringLiteral("  FAILED: ") + error), name, peak - before,
        qlonglong(QFile(folder + QStringLiteral("/bench.xlsx")).size() / 1024));
    ReportResult(name, QStringLiteral("spreadsheet export"), QStringLiteral("100k"), read + write,
                 raw);
}

// The table gets 100 000 rows because the workbook reads up to ID 100 000, while the text reports
// use at most 72 000.
bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    const char *name = postgres ? "PostgreSQL" : "SQLite";
    const QString database
        = QStringLiteral("benchreports_%1").arg(QCoreApplication::applicationPid());
    {
        TVorlindDB db(QStringLiteral("benchreports"));
        QString error = OpenBenchDatabase(db, postgres, server, folder, database);
        if (error.isEmpty())
            error = CreateBenchTable(db, 100000);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
            return false;
        }
        // The 720-row result is thrown away.
        measureReport(db, 720, folder); // fonts, styles and the catalogue are read once
        const ReportTimes small = measureReport(db, 7200, folder);
        const ReportTimes large = measureReport(db, 72000, folder);
        for (const ReportTimes *t : {&small, &large}) {
            std::printf(
                "%-10s %6lld lines: raw %8.1f ms   expanded (median of 5) %8.1f ms (x%.1f raw)   "
                "window (median) %8.1f ms   PDF %8.1f ms\n",
                name, qlonglong(t->lines), t->raw, t->expand, t->expand / t->raw, t->screen,
                t->pdf);
            ReportResult(name, QStringLiteral("text report, expanded"), RowsText(t->lines),
                         t->expand, t->raw);
        }
        std::printf("%-10s 72000 / 7200 rows: raw x%.1f   expanded x%.1f   window x%.1f   PDF x%.1f"
                    "   (goal under x12; PDF under 30 s)\n",
                    name, large.raw / small.raw, large.expand / small.expand,
                    large.screen / small.screen, large.pdf / small.pdf);
        measureWorkbook(db, folder, name);
        std::printf("\n");
        std::fflush(stdout);
        db.close();
    }
    // Runs after the block has closed the connection, so the database can be dropped.
    if (postgres)
        DropBenchDatabase(server, database);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartWidgetBench(argc, argv, ApplyProgramLook);
    std::printf("Text reports with 10 groups and their totals, and a spreadsheet export.\n"
                "raw: QSqlQuery reading the same rows and padding each value into its column.\n\n");
    return RunOnBenchBackends(runBackend);
}
