// The report engine on an account statement of 7 200 and of 72 000 lines (a running balance,
// the column header on every page, page numbers of the whole): the first page on screen and the
// whole report as PDF, against a raw QSqlQuery reading the same rows and formatting each value
// into text. The ratio of the two sizes shows whether the time grows with the rows alone; the
// memory the PDF takes beyond the loaded rows shows that pages are not kept.

#include "LargeData.h"

#include "reports/ReportHost.h"
#include "reports/engine/DesignXml.h"
#include "reports/engine/ReportOutput.h"

#include "core/Formats.h"
#include "core/dataset/DDSet.h"
#include "core/db/VorlindDB.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSqlQuery>

#include <cstdio>

namespace {

const QString kStatementSelect = QStringLiteral(
    "SELECT ID, TARIH, KODU, ADI, TUTAR FROM BENCH_LISTE WHERE ID <= %1 ORDER BY ID");

const QString kStatementDesign = QStringLiteral(R"(<report>
  <page name="Page1" paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="10">
    <band kind="reportTitle" name="ReportTitle1" height="40">
      <text name="Baslik" left="0" top="0" width="500" height="28" size="14" bold="1">Hesap Ekstresi</text>
    </band>
    <band kind="pageHeader" name="PageHeader1" height="20">
      <text name="Sayfa" left="498" top="0" width="220" height="18" halign="right" size="8">Sayfa [Page#] / [TotalPages#]</text>
    </band>
    <band kind="masterData" name="MasterData1" dataset="frDB" height="16" alternateFill="#F2F4F7">
      <text name="Tarih" left="0" top="0" width="80" height="16" size="8" format="dd.mm.yyyy">[frDB."TARIH"]</text>
      <text name="Kodu" left="84" top="0" width="80" height="16" size="8">[frDB."KODU"]</text>
      <text name="Adi" left="168" top="0" width="230" height="16" size="8">[frDB."ADI"]</text>
      <text name="Tutar" left="402" top="0" width="150" height="16" size="8" halign="right" format="%2.2n">[frDB."TUTAR"]</text>
      <text name="Bakiye" left="556" top="0" width="160" height="16" size="8" halign="right" format="%2.2n">[SUM(frDB."TUTAR",MasterData1)]</text>
      <band kind="header" name="Header1" height="20" reprint="1">
        <text name="H1" left="0" top="0" width="716" height="18" size="8" bold="1" frame="bottom">Tarih            Kodu              Açıklama                                                             Tutar                      Bakiye</text>
      </band>
      <band kind="footer" name="Footer1" height="22">
        <text name="Toplam" left="402" top="2" width="314" height="18" size="9" bold="1" halign="right" format="%2.2n" frame="top">Toplam: [SUM(frDB."TUTAR",MasterData1)]</text>
      </band>
    </band>
    <band kind="pageFooter" name="PageFooter1" height="20">
      <text name="Alt" left="0" top="2" width="400" height="16" size="8">DerevOzira</text>
    </band>
  </page>
</report>)");

// Times one forward-only pass over the rows, building for each row a line of the same five values
// the report shows: the date as dd.MM.yyyy and both amounts through FormatAmount with two
// decimals.
double rawStatement(TVorlindDB &db, const QString &sql)
{
    // Each line's length is added into a volatile, so every line must really be built even though
    // the text is never read.
    volatile qsizetype sink = 0;
    QElapsedTimer timer;
    timer.start();
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    query.exec(sql);
    double balance = 0;
    while (query.next()) {
        // The balance is updated before the line is built, so each line shows the total including
        // its own amount: amounts 10, -4 and 6 give balances 10, 6 and 12.
        balance += query.value(4).toDouble();
        const QString line = query.value(1).toDate().toString(QStringLiteral("dd.MM.yyyy"))
                             + query.value(2).toString() + query.value(3).toString()
                             + FormatAmount(query.value(4).toDouble(), 2)
                             + FormatAmount(balance, 2);
        sink = sink + line.size();
    }
    return MillisecondsOf(timer);
}

// Results of one measure call. raw, firstPage and pdf are medians in milliseconds, and pages and
// kept come from the last first-page run. pdfMemoryKb comes from the first PDF only, and ok turns
// false on the first failed prepare or PDF write.
struct EngineTimes
{
    double raw = 0;
    double firstPage = 0;
    double pdf = 0;
    int pages = 0;
    int kept = 0;
    long pdfMemoryKb = 0;
    bool ok = true;
};

// The statement over its rows, laid out as the preview does before it shows the first page.
struct StatementRun
{
    // dataSet is declared before host, so it is destroyed after host and the pointer handed to
    // host.link never outlives the data set.
    TDDSet dataSet;
    ReportHost host;

    // Opens the rows, gives the design and the data set to the host and lays the report out. On
    // failure it prints the host's error and returns false, which measure treats as a failed run.
    bool prepare(TVorlindDB &db, const QString &sql, const DesignDocument &design)
    {
        dataSet.setConnection(&db);
        dataSet.setCommandText(sql);
        // The rows are read here, inside the caller's first-page timer, so reading them counts
        // toward that time as it does on the raw side.
        dataSet.open();
        host.design = design;
        host.link(1, &dataSet);
        QString error;
        if (host.prepare(&error))
            return true;
        std::fprintf(stderr, "prepare: %s\n", qPrintable(error));
        return false;
    }
};

// Takes the median of three runs for each part: the raw pass, a fresh prepare plus drawing page 0
// into an image, and three PDF writes from one prepared report.
EngineTimes measure(TVorlindDB &db, int rows, const QString &folder)
{
    EngineTimes times;
    const QString sql = kStatementSelect.arg(rows);
    std::vector<double> raws;
    for (int i = 0; i < 3; ++i)
        raws.push_back(rawStatement(db, sql));
    times.raw = MedianOf(raws);

    DesignDocument design;
    QString error;
    // The design is parsed once, outside every timer.
    ReadDesignXml(kStatementDesign.toUtf8(), &design, &error);
    std::vector<double> firsts;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        // A new run on each repetition, so every first-page time includes opening the rows and
        // laying the report out from scratch.
        StatementRun run;
        if (!run.prepare(db, sql, design)) {
            times.ok = false;
            return times;
        }
        // 3780 dots per meter is 96 dots per inch, and at that resolution A4's 210 x 297 mm comes
        // to 794 x 1123 pixels (210 x 3.78 ≈ 794), the page the design asks for.
        QImage page(794, 1123, QImage::Format_RGB32);
        page.setDotsPerMeterX(3780);
        page.setDotsPerMeterY(3780);
        page.fill(Qt::white);
        QPainter painter(&page);
        PainterCanvas canvas(painter);
        run.host.prepared()->renderPage(0, canvas);
        // The painter is ended before the timer is read, so finishing the drawing counts in the
        // first-page time.
        painter.end();
        firsts.push_back(MillisecondsOf(timer));
        times.pages = run.host.prepared()->pageCount();
        times.kept = run.host.prepared()->keptPositions();
    }
    times.firstPage = MedianOf(firsts);

    // The PDF side prepares once and outside the timer, so its times cover only writing a report
    // that is already laid out.
    StatementRun run;
    if (!run.prepare(db, sql, design)) {
        times.ok = false;
        return times;
    }
    // The memory the first PDF takes beyond the loaded rows; the median time of three.
    const long before = MemoryKb("VmRSS:");
    // VmHWM is the peak resident size. After the first write, the peak minus the resident size
    // taken before it shows how far the PDF raised memory over the loaded, prepared report,
    // floored at 0.
    ResetPeakMemory();
    std::vector<double> pdfs;
    // The loop stops after a failed write, and each write replaces the same ekstre.pdf in the
    // folder.
    for (int i = 0; i < 3 && times.ok; ++i) {
        QElapsedTimer timer;
        timer.start();
        times.ok = WriteReportPdf(*run.host.prepared(), folder + QStringLiteral("/ekstre.pdf"),
                                  QStringLiteral("Ekstre"), &error);
        pdfs.push_back(MillisecondsOf(timer));
        if (i == 0)
            times.pdfMemoryKb = qMax(0L, MemoryKb("VmHWM:") - before);
    }
    times.pdf = MedianOf(pdfs);
    if (!times.ok)
        std::fprintf(stderr, "pdf: %s\n", qPrintable(error));
    return times;
}

// Fills 72 000 rows in a database named after the process ID, warms up, then measures 7 200 and 72
// 000 rows and prints each with the ratio between the two sizes. Ten times the rows is expected to
// stay under twelve times the time.
bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    const char *name = postgres ? "PostgreSQL" : "SQLite";
    const QString database
        = QStringLiteral("benchengine_%1").arg(QCoreApplication::applicationPid());
    bool ok = true;
    {
        // The inner block closes and destroys the connection before the PostgreSQL database is
        // dropped, because a database cannot be dropped while a connection to it is open.
        TVorlindDB db(QStringLiteral("benchengine"));
        QString error = OpenBenchDatabase(db, postgres, server, folder, database);
        if (error.isEmpty())
            error = CreateBenchTable(db, 72000);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
            return false;
        }
        // The 720-row result is thrown away, and its ok flag does not count toward the result.
        measure(db, 720, folder); // fonts and the catalogue are read once
        const EngineTimes small = measure(db, 7200, folder);
        const EngineTimes large = measure(db, 72000, folder);
        for (const auto &[rows, t] : {std::pair{7200, small}, std::pair{72000, large}}) {
            std::printf("%-10s %6d lines, %5d pages (%3d kept positions): raw %7.1f ms   first "
                        "page %7.1f ms (x%.1f raw)   PDF %8.1f ms (x%.1f raw), memory +%ld kB\n",
                        name, rows, t.pages, t.kept, t.raw, t.firstPage, t.firstPage / t.raw, t.pdf,
                        t.pdf / t.raw, t.pdfMemoryKb);
            ReportResult(name, QStringLiteral("statement report, first page"), RowsText(rows),
                         t.firstPage, t.raw);
            ReportResult(name, QStringLiteral("statement report, PDF"), RowsText(rows), t.pdf,
                         t.raw);
        }
        std::printf("%-10s 72000 / 7200 lines: raw x%.1f   first page x%.1f   PDF x%.1f   (goal "
                    "under x12; first page under 2 s, PDF under 30 s)\n\n",
                    name, large.raw / small.raw, large.firstPage / small.firstPage,
                    large.pdf / small.pdf);
        std::fflush(stdout);
        ok = small.ok && large.ok;
        db.close();
    }
    if (postgres)
        DropBenchDatabase(server, database);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartWidgetBench(argc, argv);
    std::printf("Report engine: an account statement with a running balance.\n"
                "raw: QSqlQuery reading the same rows and formatting each value as text.\n\n");
    return RunOnBenchBackends(runBackend);
}
