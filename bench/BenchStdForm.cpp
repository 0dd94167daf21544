// Opening the standard data-entry form on a list of 10 000 and of 1 000 000 rows, until its
// first screen is painted (the grid with its rows, formatted columns and the tool bars), against
// a raw QSqlQuery reading and formatting the rows that screen shows. The form counts the list's
// rows on the server after its first screen; that time is printed apart.

#include "LargeData.h"

#include "core/Formats.h"
#include "core/db/VorlindDB.h"
#include "stdforms/ui/ProgramLook.h"
#include "stdforms/ui/StdDev.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <vector>

namespace {

// Rows of one painted screen; the raw query reads exactly this many.
constexpr int kScreenRows = 30;
// The median of 11 runs is the sixth fastest.
constexpr int kRepetitions = 11;

// Median ms of the raw read, of the form up to its painted first screen, and of the form until its
// queued row count has run.
struct FormTimes
{
    double raw = 0;
    double firstScreen = 0;
    double counted = 0; // first screen + the server's row count in the record counter
};

FormTimes measureForm(TVorlindDB &db)
{
    volatile int sink = 0;
    // The raw reference reads the first kScreenRows rows in key order and turns each value into
    // text, as a grid cell shows it.
    const QString rawSql = QStringLiteral("SELECT * FROM BENCH_LISTE ORDER BY ID")
                           + db.dialect().limitClause(kScreenRows);
    auto raw = [&] {
        QElapsedTimer timer;
        timer.start();
        QSqlQuery query(db.database());
        query.setForwardOnly(true);
        query.exec(rawSql);
        const int columns = query.record().count();
        for (int row = 0; row < kScreenRows && query.next(); ++row) {
            for (int c = 0; c < columns; ++c)
                sink = sink + query.value(c).toString().size();
        }
        return timer.nsecsElapsed() / 1e6;
    };
    // Each call builds a new form on BENCH_LISTE with six columns, one money-formatted and one a
    // date. It shows the form and grabs it, which forces the first paint.
    auto form = [&](double *counted) {
        QElapsedTimer timer;
        timer.start();
        TFStdDev f;
        f.setWindowTitle(QStringLiteral("Liste"));
        f.tDBG->setConnection(&db);
        f.tDBG->eTableName = QStringLiteral("BENCH_LISTE");
        f.DBG->setColumns({GridColumn::text(QStringLiteral("ID"), QStringLiteral("No")),
                           GridColumn::text(QStringLiteral("KODU"), QStringLiteral("Kodu")),
                           GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Adı")),
                           GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar"),
                                              QStringLiteral("#,##0.00")),
                           GridColumn::date(QStringLiteral("TARIH"), QStringLiteral("Tarih")),
                           GridColumn::text(QStringLiteral("GRUP"), QStringLiteral("Grup"))});
        f.resize(1000, 700);
        f.show();
        const QPixmap screen = f.grab(); // the first screen, painted
        sink = sink + screen.width();
        // The first-screen time stops before the event loop runs. processEvents then lets the row
        // count queued after the first screen finish, and *counted includes it.
        const double first = timer.nsecsElapsed() / 1e6;
        QApplication::processEvents(); // the row count follows
        *counted = timer.nsecsElapsed() / 1e6;
        sink = sink + f.mnuRecInfo->text().size();
        // The form's data set is closed before the next run opens a new form.
        f.tDBG->close();
        return first;
    };
    FormTimes times;
    std::vector<double> raws, firsts, counts;
    double ignored = 0;
    // This untimed run keeps that one-time cost out of every median.
    form(&ignored); // fonts, styles and the catalogue are read once
    for (int i = 0; i < kRepetitions; ++i) {
        raws.push_back(raw());
        double counted = 0;
        firsts.push_back(form(&counted));
        counts.push_back(counted);
    }
    times.raw = MedianOf(raws);
    times.firstScreen = MedianOf(firsts);
    times.counted = MedianOf(counts);
    return times;
}

bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    FormTimes small, large;
    const char *name = postgres ? "PostgreSQL" : "SQLite";
    // The measure lambda runs once for 10 000 rows and once for the scaled million. The 10 000-row
    // times go to small and the others to large.
    const bool ok = RunOnBenchSizes(
        postgres, server, folder,
        QStringLiteral("benchform_%1").arg(QCoreApplication::applicationPid()), CreateFormTables,
        [&](const char *backend, TVorlindDB &db, int rows) {
            const FormTimes times = measureForm(db);
            std::printf("%-10s %9d   raw %7.3f ms   form first screen %8.3f ms (x%.1f raw)   "
                        "with the row count %8.3f ms\n",
                        backend, rows, times.raw, times.firstScreen, times.firstScreen / times.raw,
                        times.counted);
            ReportResult(backend, QStringLiteral("standard form, first screen"), RowsText(rows),
                         times.firstScreen, times.raw);
            std::fflush(stdout);
            (rows == 10000 ? small : large) = times;
        });
    // The size ratios print only when both sizes ran.
    if (ok)
        std::printf("%-10s 1M / 10k:   raw x%.2f   form first screen x%.2f   with the row count "
                    "x%.2f\n\n",
                    name, large.raw / small.raw, large.firstScreen / small.firstScreen,
                    large.counted / small.counted);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartWidgetBench(argc, argv, ApplyProgramLook);
    std::printf("Opening the standard form on a list until its first screen is painted: median of "
                "%d runs.\nraw: QSqlQuery reading the %d rows of that screen in key order, each "
                "value turned into text.\n\n",
                kRepetitions, kScreenRows);
    return RunOnBenchBackends(runBackend);
}
