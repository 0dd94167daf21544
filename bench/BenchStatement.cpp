// The account statement of one account with 100 000 rows (99 000 movements and 1 000 invoices)
// among millions of movements of other accounts: its first screen and the whole list with the
// running balance, through the statement's data set, against the raw query of the same rows
// with the same window sum, read through QSqlQuery. The first screen is measured with 1 000 000
// movements in the table and again with 5 000 000 (a tenth of both for a small run), to show it
// does not grow with the table.

#include "LargeData.h"

#include "business/accounts/Statement.h"
#include "business/shared/DataModule.h"
#include "core/Formats.h"
#include "core/Money.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/dataset/DDSet.h"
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

// CARIID of the measured account. Other accounts' movements get CARIIDs 1 to kOthers, so none of
// them can land on this account.
constexpr int kAccount = 1000000; // the account whose statement is read
constexpr int kMovements = 99000; // its movements; 1 000 invoices make 100 000 rows
constexpr int kInvoices = 1000;
constexpr int kOthers = 20000; // other accounts
// Rows of the first screen: the data set's first block and the raw query's limit.
constexpr int kShownRows = 100;
// The reported time is the median: with 15 runs the eighth fastest, and with 5 runs the third.
constexpr int kFirstScreenRuns = 15;
constexpr int kWholeListRuns = 5;

// Builds an SQL expression for a fixed start day plus `days` days, where `days` is itself SQL such
// as I % 3000. SQLite gets a '+N days' modifier string for DATETIME; the other backend multiplies
// a one-day interval.
QString dateOf(const SqlDialect &d, const QString &days)
{
    return d.backend() == DatabaseBackend::SQLite
               ? QStringLiteral("DATETIME('2015-01-01', '+' || (%1) || ' days')").arg(days)
               : QStringLiteral("(TIMESTAMP '2015-01-01' + (%1) * INTERVAL '1 day')").arg(days);
}

// Executes one statement. On failure it prints the error and the statement to stderr and returns
// false, so the && chains of the loaders stop at the first failing statement.
bool run(SqlQuery &query, const QString &sql)
{
    if (query.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(query.failure().text), qPrintable(sql));
    return false;
}

// Movements of other accounts, ids from `from` on; no counter account, so that no statement
// but their own sees them.
bool addOtherMovements(TVorlindDB &db, int from, int rows)
{
    const SqlDialect &d = db.dialect();
    SqlQuery query(db);
    return run(query,
               QStringLiteral("INSERT INTO CARIISL (CARIID, TARIH, BORC, ALACAK, ISLTUR, "
                              "GERCEKLESTI, EVRAKNO) WITH RECURSIVE N(I) AS (SELECT %1 UNION ALL "
                              "SELECT I + 1 FROM N WHERE I < %2) SELECT 1 + I % %3, %4, "
                              "(I % 1000) / 4.0, 0, 'CARİ', 1, 'D' FROM N")
                   .arg(from)
                   .arg(from + rows - 1)
                   .arg(kOthers)
                   .arg(dateOf(d, QStringLiteral("I % 3000"))))
           && run(query, d.backend() == DatabaseBackend::PostgreSQL
                             ? QStringLiteral("VACUUM ANALYZE CARIISL")
                             : QStringLiteral("ANALYZE"));
}

// The account, its movements (every third one paid into the cash desk) and its invoices.
bool addStatement(TVorlindDB &db)
{
    const SqlDialect &d = db.dialect();
    SqlQuery query(db);
    // The account row goes in first. Of kMovements movements, every I % 3 == 0 is a credit against
    // the lowest KASA account and the rest are debits: I = 1 debits 79.19 and I = 3 credits
    // 180.21. GERCEKLESTI alternates with I % 2. Last come kInvoices invoices of 1180.55 each,
    // every second day.
    return run(query, QStringLiteral("INSERT INTO KPM_CARI (CARIID, KODU, TIP, UNVANI) VALUES "
                                     "(%1, 'B1', 'CARI', 'Bench Üye')")
                          .arg(kAccount))
           && run(query,
                  QStringLiteral(
                      "INSERT INTO CARIISL (CARIID, CARIID2, TARIH, BORC, ALACAK, ISLTUR, "
                      "GERCEKLESTI, EVRAKNO) WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT "
                      "I + 1 FROM N WHERE I < %1) SELECT %2, CASE WHEN I % 3 = 0 THEN (SELECT "
                      "MIN(CARIID) FROM KPM_CARI WHERE TIP = 'KASA') END, %3, CASE WHEN I % 3 = 0 "
                      "THEN 0 ELSE ((I * 7919) % 100000) / 100.0 END, CASE WHEN I % 3 = 0 THEN "
                      "((I * 6007) % 90000) / 100.0 ELSE 0 END, 'KASA', I % 2, 'E' FROM N")
                      .arg(kMovements)
                      .arg(kAccount)
                      .arg(dateOf(d, QStringLiteral("I % 2000"))))
           && run(query, QStringLiteral("INSERT INTO FATURA (FATID, FATNO, CARIID, TARIH, TUR, "
                                        "GTOPLAM, FIPTAL) WITH RECURSIVE N(I) AS (SELECT 1 UNION "
                                        "ALL SELECT I + 1 FROM N WHERE I < %1) SELECT I, 'F', %2, "
                                        "%3, -1, 1180.55, 0 FROM N")
                             .arg(kInvoices)
                             .arg(kAccount)
                             .arg(dateOf(d, QStringLiteral("I * 2"))));
}

// Wall time of one call in milliseconds, taken from the nanosecond count so sub-millisecond runs
// still differ.
double msOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Median ms for the data set and for the raw query, for the first screen and for the whole list.
// The whole-list pair stays 0 when measure skips it.
struct Times
{
    double first = 0;
    double firstRaw = 0;
    double whole = 0;
    double wholeRaw = 0;
};

// The raw query: the statement's rows with the window sum, read value by value.
int readRaw(TVorlindDB &db, int limit, double *lastBalance)
{
    QString sql = QStringLiteral("SELECT V.*, SUM(BORC - ALACAK) OVER (ORDER BY TARIH, KAYITID, "
                                 "YON ROWS UNBOUNDED PRECEDING) AS BAKIYE FROM QKPM_CARIISLEM V "
                                 "WHERE CARIID = %1 ORDER BY TARIH, KAYITID, YON")
                      .arg(kAccount);
    // A limit of 0 reads every row of the account; a positive limit appends the dialect's own
    // limit syntax.
    if (limit > 0)
        sql += db.dialect().limitClause(limit);
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    query.exec(sql);
    const int columns = query.record().count();
    int rows = 0;
    // Every value goes into a volatile sink, so reading each column counts in the time. BAKIYE is
    // the last select column, so the final row leaves the closing balance in *lastBalance.
    volatile int sink = 0;
    while (query.next()) {
        for (int c = 0; c < columns; ++c)
            sink = sink + query.value(c).isNull();
        *lastBalance = query.value(columns - 1).toDouble();
        ++rows;
    }
    return rows;
}

Times measure(TVorlindDB &db, bool wholeList)
{
    // The data set is set up as the statement, filtered to the one account and limited to
    // kShownRows rows in its first block, so open() alone yields the first screen.
    TDDSet statement;
    statement.setConnection(&db);
    SetUpStatement(statement, db);
    statement.eFilter = QStringLiteral("CARIID=0") + QString::number(kAccount);
    statement.firstBlockRows = kShownRows;
    double balance = 0;
    double rawBalance = 0;
    auto firstScreen = [&] {
        statement.close();
        statement.open();
    };
    firstScreen(); // the catalogue is read once per connection
    Times times;
    std::vector<double> first, firstRaw, whole, wholeRaw;
    // Each run times one reopen and then one limited raw read of the same rows.
    for (int i = 0; i < kFirstScreenRuns; ++i) {
        first.push_back(msOf(firstScreen));
        firstRaw.push_back(msOf([&] { readRaw(db, kShownRows, &rawBalance); }));
    }
    times.first = MedianOf(first);
    times.firstRaw = MedianOf(firstRaw);
    if (!wholeList)
        return times;
    int rows = 0;
    int rawRows = 0;
    for (int i = 0; i < kWholeListRuns; ++i) {
        // A whole-list run reopens the data set and moves to its last record, which fetches every
        // row. The count and the BAKIYE of that last row are compared below.
        whole.push_back(msOf([&] {
            firstScreen();
            statement.last();
            rows = statement.recordCount();
            balance = statement.value(QStringLiteral("BAKIYE")).toDouble();
        }));
        wholeRaw.push_back(msOf([&] { rawRows = readRaw(db, 0, &rawBalance); }));
    }
    times.whole = MedianOf(whole);
    times.wholeRaw = MedianOf(wholeRaw);
    // Both reads must give the same row count and the same closing balance rounded as money. A
    // mismatch prints a '!!' line, and the times are still returned.
    if (rows != rawRows || RoundMoney(balance) != RoundMoney(rawBalance))
        std::printf("  !! the statement read %d rows ending on %.2f, the raw query %d on %.2f\n",
                    rows, balance, rawRows, rawBalance);
    return times;
}

bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    // The process id in the name keeps simultaneous runs from sharing or dropping each other's
    // database.
    const QString database
        = QStringLiteral("bench_%1_statement").arg(QCoreApplication::applicationPid());
    return RunOnCompanyDatabase(
        postgres, server, folder, database, [](const char *name, TVorlindDB &db) {
            TFDM fdm;
            // Total CARIISL rows: 1 000 000 and 5 000 000, or 100 000 and 500 000 in a small run.
            const int small = ScaledRows(1000000);
            const int large = ScaledRows(5000000);
            QElapsedTimer load;
            load.start();
            // The statement's 99 000 movements count toward `small`, so small - kMovements other
            // rows bring the table to exactly `small`.
            if (!addStatement(db) || !addOtherMovements(db, 1, small - kMovements))
                return false;
            std::printf("%-10s %s movements loaded in %.0f s\n", name, qPrintable(RowsText(small)),
                        load.elapsed() / 1000.0);
            const Times before = measure(db, false);
            load.restart();
            // Continues from I = small with large - small rows. A failure here still lets the
            // numbers print; it only shows in the return value.
            const bool ok = addOtherMovements(db, small, large - small);
            std::printf("%-10s %s movements loaded in %.0f s\n", name, qPrintable(RowsText(large)),
                        load.elapsed() / 1000.0);
            // Only the larger table gets the whole-list run. after.first / before.first shows how
            // far the first screen grows with the table.
            const Times after = measure(db, true);
            std::printf(
                "%-10s first screen (%d rows), %s movements: %.2f ms, raw %.2f ms (x%.2f)\n", name,
                kShownRows, qPrintable(RowsText(small)), before.first, before.firstRaw,
                before.first / before.firstRaw);
            std::printf("%-10s first screen (%d rows), %s movements: %.2f ms, raw %.2f ms "
                        "(x%.2f); against %s: x%.2f\n",
                        name, kShownRows, qPrintable(RowsText(large)), after.first, after.firstRaw,
                        after.first / after.firstRaw, qPrintable(RowsText(small)),
                        after.first / before.first);
            std::printf("%-10s whole list (100 000 rows with balances): %.1f ms, raw %.1f ms "
                        "(x%.2f)\n\n",
                        name, after.whole, after.wholeRaw, after.whole / after.wholeRaw);
            ReportResult(name, QStringLiteral("statement, first screen"), RowsText(small),
                         before.first, before.firstRaw);
            ReportResult(name, QStringLiteral("statement, first screen"), RowsText(large),
                         after.first, after.firstRaw);
            ReportResult(name, QStringLiteral("statement, 100k rows with balances"),
                         RowsText(large), after.whole, after.wholeRaw);
            std::fflush(stdout);
            return ok;
        });
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartBench(argc, argv);
    std::printf("Account statement of %d rows with its running balance.\n\n",
                kMovements + kInvoices);
    // Each backend gets its own temporary home under the shared folder. QTemporaryDir removes it
    // when the lambda returns, after runBackend has closed the database.
    return RunOnBenchBackends([](bool postgres, const QString &server, const QString &folder) {
        QTemporaryDir home(folder + QStringLiteral("/home-XXXXXX"));
        return runBackend(postgres, server, home.path());
    });
}
