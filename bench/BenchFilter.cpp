// An open standard form's list of 1 000 000 rows filtered by its date bar to one month (rows
// spread over ten years, a time of day on each): the list read again with the date condition
// until its first block of rows is in, and until the grid's first screen is painted, against a
// raw QSqlQuery running the same condition in key order and reading the rows the list reads for
// that screen. A 10 000-row list shows whether the filtered first screen grows with the table.

#include "LargeData.h"

#include "core/Formats.h"
#include "core/dataset/DDSet.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "stdforms/ui/DateBox.h"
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

// The rows the list reads for its first screen (the data set's first block), which the raw
// query reads too.
const int kBlockRows = TDDSet().firstBlockRows;
constexpr int kRepetitions = 11;
const QDate kToday(2015, 6, 15); // the date bar's month: June 2015

struct Times
{
    double raw = 0;
    double read = 0;    // the filter applied: the list read again, its first block of rows in
    double painted = 0; // and the grid's first screen painted
    int rows = 0;       // rows of the list's first block
};

QString prepareTables(TVorlindDB &db)
{
    SqlQuery query(db);
    // Ten years of days, each with rows at every hour.
    const QString spread
        = db.backend() == DatabaseBackend::PostgreSQL
              ? QStringLiteral("UPDATE BENCH_LISTE SET TARIH = TIMESTAMP '2011-03-25 00:00:00' + "
                               "(ID % 3650) * INTERVAL '1 day' + (ID % 24) * INTERVAL '1 hour'")
              : QStringLiteral("UPDATE BENCH_LISTE SET TARIH = datetime('2011-03-25', '+' || "
                               "(ID % 3650) || ' days', '+' || (ID % 24) || ' hours')");
    for (const QString &sql :
         {spread, QStringLiteral("CREATE INDEX IX_BENCH_LISTE_TARIH ON BENCH_LISTE (TARIH)")}) {
        if (!query.exec(sql))
            return query.failure().text;
    }
    query.exec(db.backend() == DatabaseBackend::PostgreSQL
                   ? QStringLiteral("VACUUM ANALYZE BENCH_LISTE")
                   : QStringLiteral("ANALYZE"));
    return CreateFormTables(db);
}

Times measure(TVorlindDB &db)
{
    volatile int sink = 0;
    const QDate first(kToday.year(), kToday.month(), 1);
    const QDate last = first.addMonths(1).addDays(-1);
    const QString rawSql = QStringLiteral("SELECT * FROM BENCH_LISTE WHERE TARIH >= ? AND TARIH "
                                          "< ? ORDER BY ID")
                           + db.dialect().limitClause(kBlockRows);
    auto raw = [&] {
        QElapsedTimer timer;
        timer.start();
        QSqlQuery query(db.database());
        query.setForwardOnly(true);
        query.prepare(db.dialect().translate(rawSql));
        const bool sqlite = db.backend() == DatabaseBackend::SQLite;
        const QDate after = last.addDays(1);
        query.addBindValue(sqlite ? QVariant(first.toString(QStringLiteral("yyyy-MM-dd 00:00:00")))
                                  : QVariant(first.startOfDay()));
        query.addBindValue(sqlite ? QVariant(after.toString(QStringLiteral("yyyy-MM-dd 00:00:00")))
                                  : QVariant(after.startOfDay()));
        query.exec();
        const int columns = query.record().count();
        for (int row = 0; row < kBlockRows && query.next(); ++row) {
            for (int c = 0; c < columns; ++c)
                sink = sink + query.value(c).toString().size();
        }
        return timer.nsecsElapsed() / 1e6;
    };

    // The list is open on the whole table; the user then asks for the month on the date bar.
    TFStdDev f;
    f.setObjectName(QStringLiteral("FBenchListe"));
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
    f.setDateBarField(QStringLiteral("TARIH"), 0);
    f.resize(1000, 700);
    f.show();
    QApplication::processEvents();
    Times times;
    auto filtered = [&] {
        f.SDTP1->clearDate();
        f.SDTP2->clearDate();
        f.Filitrele(); // back to the whole table
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        f.SDTP1->setDate(first);
        f.SDTP2->setDate(last);
        f.AFilitre->trigger();
        const double read = timer.nsecsElapsed() / 1e6;
        const QPixmap screen = f.DBG->grab(); // the first screen of the list, painted
        sink = sink + screen.width();
        const double painted = timer.nsecsElapsed() / 1e6;
        times.rows = f.tDBG->loadedRowCount();
        if (f.tDBG->eTop.isEmpty() == false || f.tDBG->isEmpty())
            std::fprintf(stderr, "the date bar's filter did not hold\n");
        return std::pair{read, painted};
    };
    filtered(); // fonts, styles and the catalogue are read once
    std::vector<double> raws, reads, paints;
    for (int i = 0; i < kRepetitions; ++i) {
        raws.push_back(raw());
        const auto [read, painted] = filtered();
        reads.push_back(read);
        paints.push_back(painted);
    }
    times.raw = MedianOf(raws);
    times.read = MedianOf(reads);
    times.painted = MedianOf(paints);
    f.tDBG->close();
    return times;
}

bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    Times small, large;
    const char *name = postgres ? "PostgreSQL" : "SQLite";
    const bool ok = RunOnBenchSizes(
        postgres, server, folder,
        QStringLiteral("benchfilter_%1").arg(QCoreApplication::applicationPid()), prepareTables,
        [&](const char *backend, TVorlindDB &db, int rows) {
            const Times times = measure(db);
            std::printf("%-10s %9d rows   raw %7.3f ms   filtered list %7.3f ms (x%.2f raw, %d "
                        "rows read)   painted %7.3f ms (x%.2f raw)\n",
                        backend, rows, times.raw, times.read, times.read / times.raw, times.rows,
                        times.painted, times.painted / times.raw);
            ReportResult(backend, QStringLiteral("list filtered by date"), RowsText(rows),
                         times.read, times.raw);
            std::fflush(stdout);
            (rows == 10000 ? small : large) = times;
        });
    if (ok)
        std::printf("%-10s 1M / 10k:   raw x%.2f   filtered list x%.2f   painted x%.2f\n\n", name,
                    large.raw / small.raw, large.read / small.read, large.painted / small.painted);
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartWidgetBench(argc, argv, ApplyProgramLook);
    SetProgramDateOverride(kToday);
    std::printf(
        "An open standard form's list filtered by its date bar to one month (\"Filitrele\"), "
        "until its rows are read and until its first screen is painted: median of %d "
        "runs.\nraw: QSqlQuery with the same condition reading the %d rows the list reads for "
        "that screen, in key order, each value turned into text.\n\n",
        kRepetitions, kBlockRows);
    return RunOnBenchBackends(runBackend);
}
