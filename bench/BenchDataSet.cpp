// Opening a list and showing its first 100 rows, through the data set and through the grid
// model, against a raw QSqlQuery reading the same rows; for 10 000 and 1 000 000 rows on SQLite
// and PostgreSQL. Then counters drawn per second by four connections at once on PostgreSQL.

#include "LargeData.h"

#include "core/Formats.h"
#include "core/dataset/DDSet.h"
#include "core/dataset/DataSetModel.h"
#include "core/db/Counters.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Each figure is the median of 25 runs, each showing the first 100 rows.
constexpr int kShownRows = 100;
constexpr int kRepetitions = 25;

// Milliseconds of `work`; `cleanUp` runs after the clock stops.
double timeOnce(const std::function<void()> &work, const std::function<void()> &cleanUp = {})
{
    // The clock stops before `cleanUp`, so closing a data set is not counted.
    QElapsedTimer timer;
    timer.start();
    work();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (cleanUp)
        cleanUp();
    return ms;
}

struct ListTimes
{
    double raw = 0;
    double rawText = 0;
    double dataSet = 0;
    double model = 0;
    double firstOpen = 0; // the data set's first opening, catalogue not yet read
};

// Each repetition runs the four readers one after another, so caching and warm-up affect all of
// them alike.
ListTimes measureList(TVorlindDB &db)
{
    volatile int sink = 0;
    const QString rawSql = QStringLiteral("SELECT * FROM BENCH_LISTE ORDER BY ID")
                           + db.dialect().limitClause(kShownRows);
    // This reader only checks each value for null. It is the cheapest read of the rows.
    auto raw = [&] {
        QSqlQuery query(db.database());
        query.setForwardOnly(true);
        return timeOnce([&] {
            query.exec(rawSql);
            const int columns = query.record().count();
            // The loop stops at 100 rows or when the query runs out, whichever comes first.
            for (int row = 0; row < kShownRows && query.next(); ++row) {
                for (int c = 0; c < columns; ++c)
                    sink = sink + query.value(c).isNull();
            }
        });
    };
    // The least a grid over the raw query would do to show the rows: each value as text.
    auto rawText = [&] {
        QSqlQuery query(db.database());
        query.setForwardOnly(true);
        return timeOnce([&] {
            query.exec(rawSql);
            const int columns = query.record().count();
            for (int row = 0; row < kShownRows && query.next(); ++row) {
                for (int c = 0; c < columns; ++c)
                    sink = sink + query.value(c).toString().size();
            }
        });
    };
    // Each run builds a fresh data set whose first block is exactly the 100 rows read. It is
    // closed only after the clock stops.
    auto dataSet = [&] {
        TDDSet ds;
        ds.setConnection(&db);
        ds.eTableName = QStringLiteral("BENCH_LISTE");
        ds.firstBlockRows = kShownRows;
        return timeOnce(
            [&] {
                ds.open();
                // This reads 100 rows without checking how many loaded. Both table sizes hold at
                // least 10 000 rows.
                for (int row = 0; row < kShownRows; ++row) {
                    for (int c = 0; c < ds.fieldCount(); ++c)
                        sink = sink + ds.rowValue(row, c).isNull();
                }
            },
            [&] { ds.close(); });
    };
    // This reader asks the grid model for each cell's display text, which is what painting asks
    // for. Rows are bounded by the model's row count.
    auto model = [&] {
        TDDSet ds;
        ds.setConnection(&db);
        ds.eTableName = QStringLiteral("BENCH_LISTE");
        ds.firstBlockRows = kShownRows;
        DataSetModel grid(&ds);
        return timeOnce(
            [&] {
                ds.open();
                for (int row = 0; row < std::min(kShownRows, grid.rowCount()); ++row) {
                    for (int c = 0; c < grid.columnCount(); ++c)
                        sink = sink + grid.data(grid.index(row, c)).toString().size();
                }
            },
            [&] { ds.close(); });
    };

    ListTimes times;
    // With the cache cleared, only this first opening pays for reading the table's description.
    // The timed repetitions after it find that description already cached.
    db.tableInfoCache.clear();
    times.firstOpen = dataSet();
    std::vector<double> raws, rawTexts, sets, models;
    for (int i = 0; i < kRepetitions; ++i) {
        raws.push_back(raw());
        rawTexts.push_back(rawText());
        sets.push_back(dataSet());
        models.push_back(model());
    }
    times.raw = MedianOf(raws);
    times.rawText = MedianOf(rawTexts);
    times.dataSet = MedianOf(sets);
    times.model = MedianOf(models);
    return times;
}

void printList(const char *backend, int rows, const ListTimes &t)
{
    // The data set is compared with the bare read, and the model with both the bare and the text
    // read.
    std::printf("%-10s %9d   raw %6.3f ms   TDDSet %6.3f ms (x%.2f)   "
                "raw+text %6.3f ms   model %6.3f ms (x%.2f raw, x%.2f raw+text)   "
                "first open %6.3f ms\n",
                backend, rows, t.raw, t.dataSet, t.dataSet / t.raw, t.rawText, t.model,
                t.model / t.raw, t.model / t.rawText, t.firstOpen);
    ReportResult(backend, QStringLiteral("data set, first rows"), RowsText(rows), t.dataSet, t.raw);
    ReportResult(backend, QStringLiteral("grid model, first rows as text"), RowsText(rows), t.model,
                 t.rawText);
    std::fflush(stdout);
}

// Each size gets its own database, such as bench_<pid>_10000, which is filled, measured and then
// dropped.
bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    const char *name = postgres ? "PostgreSQL" : "SQLite";
    ListTimes small, large;
    for (const int rows : {10000, 1000000}) {
        const QString database
            = QStringLiteral("bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(rows);
        ListTimes times;
        {
            // The connection lives in this block, so it is closed and gone before a PostgreSQL
            // database is dropped.
            TVorlindDB db(QStringLiteral("bench-%1").arg(rows));
            QString error = OpenBenchDatabase(db, postgres, server, folder, database);
            if (error.isEmpty()) {
                // The fill time is printed in seconds, for example 4 200 ms printed as 4.2 s.
                const double fill = timeOnce([&] { error = CreateBenchTable(db, rows); });
                std::printf("%-10s %9d   table filled in %.1f s\n", name, rows, fill / 1000);
            }
            if (!error.isEmpty()) {
                std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
                return false;
            }
            times = measureList(db);
            db.close();
        }
        if (postgres)
            DropBenchDatabase(server, database);
        printList(name, rows, times);
        (rows == 10000 ? small : large) = times;
    }
    // Ratios near 1 mean the first screen does not grow with the table size.
    std::printf("%-10s 1M / 10k:   raw x%.2f   TDDSet x%.2f   model x%.2f\n\n", name,
                large.raw / small.raw, large.dataSet / small.dataSet, large.model / small.model);
    return true;
}

// This runs only on PostgreSQL. A counter table is made first, then one and then four threads draw
// "BELGE" numbers for about three seconds.
void runCounters(const QString &server)
{
    const QString database
        = QStringLiteral("bench_%1_counters").arg(QCoreApplication::applicationPid());
    {
        TVorlindDB db(QStringLiteral("bench-counters"));
        const QString error = OpenBenchDatabase(db, true, server, {}, database);
        SqlQuery query(db);
        if (!error.isEmpty()
            || !query.exec(QStringLiteral("CREATE TABLE SAYACLAR (TABLENAME CHAR(50) NOT NULL "
                                          "PRIMARY KEY, SIRANO INTEGER)"))) {
            std::fprintf(stderr, "counters: %s\n", qPrintable(error + query.failure().text));
            return;
        }
    }
    const ConnectionParams params{
        DatabaseBackend::PostgreSQL, server, QStringLiteral("postgres"), {}, database};
    for (const int connections : {1, 4}) {
        std::atomic<int> drawn{0};
        std::atomic<int> failed{0};
        std::atomic<bool> stop{false};
        std::vector<QThread *> threads;
        for (int t = 0; t < connections; ++t) {
            // Draws succeeded and failed are counted in atomics, since every thread adds to them
            // at once.
            threads.push_back(QThread::create([&, t] {
                TVorlindDB db(QStringLiteral("bench-counter-%1").arg(t));
                db.setParams(params);
                while (!stop) {
                    if (DrawCounter(db, QStringLiteral("BELGE")).ok)
                        ++drawn;
                    else
                        ++failed;
                }
                db.close();
            }));
        }
        // Thread start-up and the joins fall inside the timing. For example, 9 000 numbers in 3.0
        // s print as 3000 numbers/s.
        QElapsedTimer timer;
        timer.start();
        for (QThread *thread : threads)
            thread->start();
        QThread::msleep(3000);
        stop = true;
        for (QThread *thread : threads) {
            // Each thread is waited for before it is deleted, so no thread is destroyed while
            // still running.
            thread->wait();
            delete thread;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        std::printf("PostgreSQL counters, %d connection(s): %.0f numbers/s (%d failed)\n",
                    connections, drawn / seconds, failed.load());
    }
    DropBenchDatabase(server, database);
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartBench(argc, argv);
    QTemporaryDir folder;
    // An empty server string skips both the PostgreSQL list runs and the counters.
    const QString server = qEnvironmentVariable("DEREVOZIRA_TEST_PG");
    std::printf("Opening a list and showing its first %d rows: median of %d runs.\n"
                "raw: QSqlQuery reading the rows in key order (LIMIT %d); raw+text: the same, each "
                "value turned into text\nas a grid shows it; TDDSet: the data set opened and its "
                "rows read; model: the grid model's display texts.\n\n",
                kShownRows, kRepetitions, kShownRows);
    bool ok = runBackend(false, server, folder.path());
    if (server.isEmpty()) {
        std::printf("PostgreSQL skipped: DEREVOZIRA_TEST_PG is not set\n");
    } else {
        // SQLite always runs. A failure on either backend makes the exit code 1.
        ok = runBackend(true, server, folder.path()) && ok;
        runCounters(server);
    }
    return ok ? 0 : 1;
}
