// A realistic office made by the office generator at the size of $BENCH_SIZE (small: 2 000
// members; moderate: 20 000; large: 200 000 members, 250 000 contracts and 13 000 000 movements,
// an office after ten years), its generation timed against the raw database writing as many
// movement rows with one INSERT ... SELECT; then, on that data, a member's statement and the
// contract list (first screens) and the contract number counter, against the raw queries.

#include "LargeData.h"

#include "business/accounts/Statement.h"
#include "business/contracts/ContractRules.h"
#include "business/demo/OfficeData.h"
#include "business/shared/DataModule.h"
#include "core/Formats.h"
#include "core/dataset/DDSet.h"
#include "core/db/Counters.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Generates a whole office with GenerateOfficeData at the size chosen by SelectedBenchSize, timing
// it against rawFill writing as many movement rows. The lists and the counter are then measured on
// that data. After analyze refreshes statistics, firstScreen times a member's statement and the
// contract list against readRaw of matching SQL, and counterDraws times DrawCounter against a
// plain UPDATE ... RETURNING. Each comparison is printed with its factor and passed to
// ReportResult. Every backend runs in its own database and in a temporary home folder made by
// main.
constexpr int kShownRows = 100;
// kRuns counts the timed opens per list, and kDraws the counter draws per timed run.
constexpr int kRuns = 15;
constexpr int kDraws = 200;

// Member counts per size; Moderate and any other value fall to 20 000.
int membersOf(BenchSize size)
{
    switch (size) {
    case BenchSize::Small:
        return 2000;
    case BenchSize::Large:
        return 200000;
    default:
        return 20000;
    }
}

// Wall time of one call of work, in milliseconds.
double msOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return MillisecondsOf(timer);
}

// The same number of movement rows written by the database itself into a table of CARIISL's
// shape and indexes, in one statement.
double rawFill(TVorlindDB &db, qint64 rows)
{
    SqlQuery query(db);
    // WHERE 1 = 0 copies CARIISL's columns with no rows, so the raw insert starts from an empty
    // table of the same shape.
    query.exec(QStringLiteral("CREATE TABLE BENCH_CARIISL AS SELECT * FROM CARIISL WHERE 1 = 0"));
    // The indexes of CARIISL, which the generator's rows fill too.
    for (const char *columns :
         {"CARIID, TARIH", "CARIID2, TARIH", "TARIH", "KONTRATID", "FATCOUNTER"})
        query.exec(
            QStringLiteral("CREATE INDEX IX_BENCH_CARIISL_%1 ON BENCH_CARIISL (%2)")
                .arg(QString::fromLatin1(columns).remove(QLatin1Char(',')).remove(QLatin1Char(' ')),
                     QLatin1String(columns)));
    // Only the insert and its commit are timed, while the table and index setup above and the drop
    // below stay outside. Index names lose commas and spaces: 'CARIID, TARIH' gives
    // IX_BENCH_CARIISL_CARIIDTARIH.
    const double ms = msOf([&] {
        Transaction transaction(db);
        // N counts from 1 to rows. I % 1000 spreads the rows over 1000 account and contract ids,
        // and I % 2 alternates GERCEKLESTI. Both %2 take the same date literal, so TARIH and VADE
        // are equal on every row.
        query.exec(QStringLiteral("INSERT INTO BENCH_CARIISL (CARIID, CARIID2, TARIH, VADE, "
                                  "ACIKLAMA, EVRAKNO, ALACAK, DALACAK, DOVIZ, GERCEKLESTI, "
                                  "KONTRATID) WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT "
                                  "I + 1 FROM N WHERE I < %1) SELECT I % 1000, 1, %2, %2, "
                                  "'Taksit Ödemesi', 'S10001 1/52', 1538.46, 1538.46, 'TL', "
                                  "I % 2, I % 1000 FROM N")
                       .arg(rows)
                       .arg(db.dialect().dateLiteral(QDate(2020, 1, 31))));
        transaction.commit();
    });
    // The copy is dropped so its rows do not weigh on the later statistics and lists.
    query.exec(QStringLiteral("DROP TABLE BENCH_CARIISL"));
    return ms;
}

void analyze(TVorlindDB &db)
{
    SqlQuery query(db);
    // PostgreSQL vacuums as well as analysing, while SQLite only gathers statistics; the result is
    // not checked.
    query.exec(db.backend() == DatabaseBackend::PostgreSQL ? QStringLiteral("VACUUM ANALYZE")
                                                           : QStringLiteral("ANALYZE"));
}

// Reads the first `limit` rows of `sql` value by value.
void readRaw(TVorlindDB &db, const QString &sql, int limit)
{
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    // The dialect's limit clause caps the rows. isNull touches every value, and the volatile sum
    // keeps those reads.
    query.exec(sql + db.dialect().limitClause(limit));
    const int columns = query.record().count();
    volatile int sink = 0;
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            sink = sink + query.value(c).isNull();
    }
}

std::pair<double, double> firstScreen(TVorlindDB &db, TDDSet &list, const QString &rawSql)
{
    // The list reads one kShownRows block, matching the raw limit.
    list.firstBlockRows = kShownRows;
    const auto open = [&] {
        // Closing first makes each call a full new open.
        list.close();
        list.open();
    };
    // One untimed open warms caches before any timing.
    open();
    std::vector<double> ours, raw;
    // Program and raw runs alternate, so both meet the same cache state; the returned pair holds
    // the two medians in that order.
    for (int i = 0; i < kRuns; ++i) {
        ours.push_back(msOf(open));
        raw.push_back(msOf([&] { readRaw(db, rawSql, kShownRows); }));
    }
    return {MedianOf(ours), MedianOf(raw)};
}

std::pair<double, double> counterDraws(TVorlindDB &db)
{
    std::vector<double> ours, raw;
    QSqlQuery plain(db.database());
    // Prepared once, outside the timing, and reused for every raw draw.
    plain.prepare(QStringLiteral("UPDATE SAYACLAR SET SIRANO = SIRANO + 1 WHERE TABLENAME = ? "
                                 "RETURNING SIRANO"));
    // Three runs of kDraws draws each; both sides advance the counter named ContractNumberCounter.
    for (int run = 0; run < 3; ++run) {
        ours.push_back(msOf([&] {
            for (int i = 0; i < kDraws; ++i)
                DrawCounter(db, ContractNumberCounter);
        }));
        raw.push_back(msOf([&] {
            for (int i = 0; i < kDraws; ++i) {
                // Each raw draw is its own transaction: bind, update, read the returned value,
                // release the result with finish, then commit.
                db.database().transaction();
                plain.addBindValue(ContractNumberCounter);
                plain.exec();
                plain.next();
                plain.finish();
                db.database().commit();
            }
        }));
    }
    // Per-draw times: a median of 40 ms over 200 draws gives 0.2 ms.
    return {MedianOf(ours) / kDraws, MedianOf(raw) / kDraws};
}

bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    const BenchSize size = SelectedBenchSize();
    const OfficeSize office = OfficeSize::tenYears(membersOf(size));
    const QString database
        = QStringLiteral("bench_%1_office").arg(QCoreApplication::applicationPid());
    // The lambda receives the backend's name and the connection, and its bool return reports
    // success.
    return RunOnCompanyDatabase(
        postgres, server, folder, database, [&](const char *name, TVorlindDB &db) {
            TFDM fdm;
            OfficeDataOptions options;
            // Progress ends in a carriage return, so each step overwrites the last on one line.
            options.progress = [name](const QString &step, int percent) {
                std::printf("%-10s %3d%% %s\r", name, percent, qPrintable(step));
                std::fflush(stdout);
            };
            const OfficeDataResult made = GenerateOfficeData(db, office, options);
            if (!made.ok) {
                std::fprintf(stderr, "%s: %s\n", name, qPrintable(made.error));
                return false;
            }
            const OfficeDataCounts &n = made.counts;
            // The raw fill writes exactly as many rows as the generator made movements.
            const double raw = rawFill(db, n.movements);
            // Rows per second sum every table the generator reports, invoices counted twice, over
            // the generation seconds: 1 000 000 rows in 50 000 ms print 20 000 rows/s. The factor
            // is generation time over raw time.
            std::printf("%-10s generated %lld members, %lld contracts, %lld invoices, %lld plan "
                        "lines, %lld movements in %.1f s (%.0f rows/s); raw INSERT ... SELECT of "
                        "%lld movements %.1f s (x%.2f)\n",
                        name, n.members, n.contracts, n.invoices, n.planLines, n.movements,
                        n.milliseconds / 1000,
                        (n.members + n.contracts + 2 * n.invoices + n.planLines + n.movements)
                            / (n.milliseconds / 1000),
                        n.movements, raw / 1000, n.milliseconds / raw);
            ReportResult(name, QStringLiteral("office data generated"), RowsText(n.movements),
                         n.milliseconds, raw);
            // Statistics are gathered after the data exists and before any list is timed.
            analyze(db);

            // The account of the member with the lowest MID, or 0 when no member exists.
            const int account = [&] {
                SqlQuery query(db);
                query.exec(QStringLiteral("SELECT CARIID FROM MISAFIR WHERE MID = (SELECT "
                                          "MIN(MID) FROM MISAFIR)"));
                return query.next() ? query.value(0).toInt() : 0;
            }();
            TDDSet statement;
            statement.setConnection(&db);
            SetUpStatement(statement, db);
            statement.eFilter = QStringLiteral("CARIID=0") + QString::number(account);
            // The raw statement computes the running balance with a window SUM in the same order
            // as its ORDER BY, so each row's BAKIYE is the sum of BORC - ALACAK up to that row.
            const auto [ours, rawStatement] = firstScreen(
                db, statement,
                QStringLiteral("SELECT V.*, SUM(BORC - ALACAK) OVER (ORDER BY TARIH, KAYITID, YON "
                               "ROWS UNBOUNDED PRECEDING) AS BAKIYE FROM QKPM_CARIISLEM V WHERE "
                               "CARIID = %1 ORDER BY TARIH, KAYITID, YON")
                    .arg(account));
            std::printf("%-10s a member's statement, first screen: %.2f ms, raw %.2f ms (x%.2f)\n",
                        name, ours, rawStatement, ours / rawStatement);
            ReportResult(name, QStringLiteral("office: member's statement, first screen"),
                         RowsText(n.movements), ours, rawStatement);

            TDDSet contracts;
            contracts.setConnection(&db);
            contracts.eTableName = QStringLiteral("DTKONTRAT2");
            contracts.eOrder = QStringLiteral("KONTRATID");
            // KONTRATID is both the key and the order, which the raw SELECT matches.
            contracts.setKeyFields({QStringLiteral("KONTRATID")});
            const auto [list, rawList] = firstScreen(
                db, contracts, QStringLiteral("SELECT * FROM DTKONTRAT2 ORDER BY KONTRATID"));
            std::printf("%-10s contract list, first screen: %.2f ms, raw %.2f ms (x%.2f)\n", name,
                        list, rawList, list / rawList);
            ReportResult(name, QStringLiteral("office: contract list, first screen"),
                         RowsText(n.contracts), list, rawList);

            // Both times are per draw, in milliseconds.
            const auto [draw, rawDraw] = counterDraws(db);
            std::printf("%-10s contract number drawn: %.3f ms, raw UPDATE ... RETURNING %.3f ms "
                        "(x%.2f)\n\n",
                        name, draw, rawDraw, draw / rawDraw);
            ReportResult(name, QStringLiteral("office: contract number drawn"),
                         RowsText(n.contracts), draw, rawDraw);
            return true;
        });
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartBench(argc, argv);
    std::printf("A generated office (%s size): its generation, then lists and counters on it.\n\n",
                BenchSizeName(SelectedBenchSize()));
    return RunOnBenchBackends([](bool postgres, const QString &server, const QString &folder) {
        // Each backend gets a fresh temporary home folder under folder, removed when home goes out
        // of scope after runBackend returns.
        QTemporaryDir home(folder + QStringLiteral("/home-XXXXXX"));
        return runBackend(postgres, server, home.path());
    });
}
