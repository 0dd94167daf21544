// Payment plans: the transfer of the plans of 1 000 contracts of 52 instalments (52 000 planned
// movements) through TransferPlan, the code path of "Cari Hesaba Aktar", against a raw prepared
// INSERT loop of the same rows in one transaction; and the first screen of the planning list,
// filtered by its date bar, over 10 000 and 1 000 000 movements against the raw query.

#include "LargeData.h"

#include "business/plans/CollectionPlanning.h"
#include "business/plans/PaymentPlan.h"
#include "business/shared/DataModule.h"
#include "business/shared/LedgerSchema.h"
#include "core/Formats.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/dataset/DDSet.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "stdforms/ListConditions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Measures payment plans on three company databases per backend, one per size in runBackend. With
// no movements, measureTransfer empties CARIISL before each variant. It then times three variants:
// TransferPlan per contract committed alone, the same loop inside one transaction, and insertRaw
// binding the same planned movements into a prepared INSERT. With 10 000 and 1 000 000 movements
// from fillMovements, measureList times opening the planning list filtered to one week against a
// raw query on QKPM_CARIISLEM. Movements are spread 20 per day, so the week holds the same rows at
// both sizes and only the table size differs.
constexpr int kContracts = 1000;
constexpr int kInstalments = 52;
// Ids of the member and cash accounts inserted by addContracts; every transfer and movement refers
// to them.
constexpr int kMember = 900001;
constexpr int kCash = 900002;
constexpr int kShownRows = 100;
constexpr int kRuns = 3;
// Date of the first instalment, also used as the transfer's today.
const QDate kFirst(2024, 1, 31);

// Runs sql and prints the error and the statement on failure; callers chain the results with &&.
bool run(TVorlindDB &db, const QString &sql)
{
    SqlQuery query(db);
    if (query.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(query.failure().text), qPrintable(sql));
    return false;
}

bool addContracts(TVorlindDB &db)
{
    // I = 1 gives contract 1 the number 'S' || 10001 = 'S10001', the same number transferOf builds
    // for it. The second insert runs only if the first succeeds.
    return run(db, QStringLiteral("INSERT INTO KPM_CARI (CARIID, KODU, TIP, UNVANI) VALUES "
                                  "(%1, 'UYE', 'CARI', 'Üye'), (%2, 'KASA9', 'KASA', 'Kasa')")
                       .arg(kMember)
                       .arg(kCash))
           && run(db, QStringLiteral("INSERT INTO DTKONTRAT2 (KONTRATID, KONTRATNO) WITH "
                                     "RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                                     "WHERE I < %1) SELECT I, 'S' || (10000 + I) FROM N")
                          .arg(kContracts));
}

PlanTransfer transferOf(int contract)
{
    // User, branch and day are fixed, so the transfers differ only in their contract.
    PlanTransfer t;
    t.contractId = contract;
    t.contractNo = QStringLiteral("S%1").arg(10000 + contract);
    t.memberAccount = kMember;
    t.userCode = QStringLiteral("bench");
    t.userId = 1;
    t.branchId = 1;
    t.today = kFirst;
    return t;
}

QList<PlanLine> planLines()
{
    // One plan line of kInstalments instalments of 1538.46, starting at kFirst, into the cash
    // account.
    PlanLine line;
    line.date = kFirst;
    line.instalments = kInstalments;
    line.amount = 1538.46;
    line.cashAccount = kCash;
    return {line};
}

double transferAll(TVorlindDB &db)
{
    const QList<PlanLine> lines = planLines();
    QElapsedTimer timer;
    timer.start();
    // Contracts are transferred one by one; the first failure prints its error and returns -1
    // instead of a time.
    for (int contract = 1; contract <= kContracts; ++contract) {
        QString error;
        if (!TransferPlan(db, transferOf(contract), lines, &error)) {
            std::fprintf(stderr, "transfer: %s\n", qPrintable(error));
            return -1;
        }
    }
    return MillisecondsOf(timer);
}

double insertRaw(TVorlindDB &db)
{
    const QList<PlanLine> lines = planLines();
    QSqlDatabase raw = db.database();
    QElapsedTimer timer;
    timer.start();
    raw.transaction();
    QSqlQuery insert(raw);
    // Prepared once with fifteen positional placeholders; ISLTUR, BORC, DBORC, ISLEMNO, DURUM and
    // GERCEKLESTI are fixed literals.
    insert.prepare(QStringLiteral(
        "INSERT INTO CARIISL (FATCOUNTER, CARIID, TARIH, VADE, ACIKLAMA, EVRAKNO, ISLTUR, BORC, "
        "ALACAK, DBORC, DALACAK, DOVIZ, CARIID2, ISLEMNO, DURUM, KTARIH, KYAPAN, SUBEID, "
        "GERCEKLESTI, KONTRATID, KYAPANID) VALUES (?, ?, ?, ?, ?, ?, '', 0, ?, 0, ?, ?, ?, 1, 0, "
        "?, ?, ?, 0, ?, ?)"));
    const bool sqlite = db.dialect().backend() == DatabaseBackend::SQLite;
    // SQLite gets dates as text, so 2024-01-31 binds as '2024-01-31 00:00:00'; PostgreSQL gets a
    // QDateTime.
    const auto date = [sqlite](const QDate &d) {
        const QDateTime t(d, QTime(0, 0));
        return sqlite ? QVariant(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(t);
    };
    for (int contract = 1; contract <= kContracts; ++contract) {
        const PlanTransfer t = transferOf(contract);
        // Rows come from PlannedMovementsOf over the same contract number and plan line that
        // transferAll passes to TransferPlan.
        for (const PlannedMovement &m : PlannedMovementsOf(t.contractNo, lines)) {
            // The order follows the placeholders: a null FATCOUNTER, then member, TARIH and VADE
            // from the movement date, text, document number, credit, foreign amount, currency,
            // cash account, today, user code, branch, contract and user id.
            const QVariantList values{QVariant(), t.memberAccount, date(m.date),  date(m.date),
                                      m.text,     m.documentNo,    m.credit,      m.foreign,
                                      m.currency, m.cashAccount,   date(t.today), t.userCode,
                                      t.branchId, t.contractId,    t.userId};
            for (int i = 0; i < values.size(); ++i)
                insert.bindValue(i, values.at(i));
            // A failed insert rolls back every row written so far and returns -1.
            if (!insert.exec()) {
                std::fprintf(stderr, "raw: %s\n", qPrintable(insert.lastError().text()));
                raw.rollback();
                return -1;
            }
        }
    }
    raw.commit();
    return MillisecondsOf(timer);
}

// The transfers as the button makes them, each contract committed on its own, and all of them
// inside one transaction as the raw loop runs.
void measureTransfer(const char *backend, TVorlindDB &db)
{
    // CARIISL is emptied before each variant so all three start from the same empty table; each
    // variant keeps the median of kRuns runs.
    std::vector<double> each, together, raw;
    for (int i = 0; i < kRuns; ++i) {
        run(db, QStringLiteral("DELETE FROM CARIISL"));
        each.push_back(transferAll(db));
        run(db, QStringLiteral("DELETE FROM CARIISL"));
        {
            // The outer Transaction spans all contracts and commits once at the end.
            Transaction transaction(db, true);
            together.push_back(transferAll(db));
            transaction.commit();
        }
        run(db, QStringLiteral("DELETE FROM CARIISL"));
        raw.push_back(insertRaw(db));
    }
    // Both program variants are divided by this raw median.
    const double r = MedianOf(raw);
    std::printf("%-10s transfer of %d movements in one transaction: %.0f ms, raw prepared INSERT "
                "loop %.0f ms (x%.2f)\n",
                backend, kContracts * kInstalments, MedianOf(together), r, MedianOf(together) / r);
    std::printf("%-10s the same, one transaction per contract as the button commits: %.0f ms "
                "(x%.2f)\n",
                backend, MedianOf(each), MedianOf(each) / r);
    ReportResult(backend, QStringLiteral("plan transfer, one transaction"),
                 RowsText(kContracts * kInstalments), MedianOf(together), r);
    ReportResult(backend, QStringLiteral("plan transfer, a transaction per contract"),
                 RowsText(kContracts * kInstalments), MedianOf(each), r);
    std::fflush(stdout);
}

// Movements of the cash desk from 2015 on, 20 a day whatever the table's size, so that a week
// holds the same rows in both tables.
QString fillMovements(TVorlindDB &db, int rows)
{
    const bool sqlite = db.dialect().backend() == DatabaseBackend::SQLite;
    // I / 20 is integer division, so 20 consecutive rows share a day: I = 19 falls on 2015-01-01
    // and I = 20 on 2015-01-02.
    const QString date = sqlite ? QStringLiteral("DATETIME('2015-01-01', '+' || (I / 20) || "
                                                 "' days')")
                                : QStringLiteral("(TIMESTAMP '2015-01-01' + (I / 20) * "
                                                 "INTERVAL '1 day')");
    // addContracts also creates the member and cash accounts the movements point at. ALACAK runs
    // from 0 to 249.75, GERCEKLESTI alternates, and the chain stops at the first failing
    // statement.
    if (!addContracts(db)
        || !run(db, QStringLiteral("INSERT INTO CARIISL (CARIID, CARIID2, TARIH, BORC, ALACAK, "
                                   "GERCEKLESTI, EVRAKNO, SUBEID) WITH RECURSIVE N(I) AS (SELECT "
                                   "1 UNION ALL SELECT I + 1 FROM N WHERE I < %1) SELECT %2, %3, "
                                   "%4, 0, (I % 1000) / 4.0, I % 2, 'P', 1 FROM N")
                        .arg(rows)
                        .arg(kMember)
                        .arg(kCash)
                        .arg(date))
        || !run(db, sqlite ? QStringLiteral("ANALYZE") : QStringLiteral("VACUUM ANALYZE CARIISL")))
        return QStringLiteral("movements not loaded");
    return {};
}

void measureList(const char *backend, TVorlindDB &db, int rows)
{
    // The week runs from 2015-03-01 to 2015-03-07, days 59 to 65 after 2015-01-01, so it lies
    // inside both tables. At 20 a day, CARIISL holds 140 movements in it.
    const QDate from(2015, 3, 1);
    const QDate until = from.addDays(6);
    TDDSet list;
    list.setConnection(&db);
    list.eTableName = StatementView;
    list.eOrder = StatementOrder;
    list.setKeyFields(StatementKey);
    list.firstBlockRows = kShownRows;
    BoundText condition = DateRangeCondition(QStringLiteral("TARIH"), from, until);
    // The planning list's own condition is appended to the date range, and the dataset receives
    // both as one bound user filter.
    AppendBoundCondition(condition, PlanningListCondition(false, std::nullopt));
    list.setFilterUser(condition.sql, condition.binds);
    // Closing before each open makes every timed call a full open.
    const auto firstScreen = [&] {
        list.close();
        list.open();
    };
    firstScreen();
    // The raw query reads the same view in the same order, taking the week as a half-open range:
    // TARIH from 2015-03-01 up to, but not including, 2015-03-08.
    const QString rawSql = QStringLiteral("SELECT * FROM QKPM_CARIISLEM WHERE TARIH >= ? AND "
                                          "TARIH < ? AND (CARITIP = 'KASA' OR CARITIP = 'BANKA') "
                                          "ORDER BY TARIH, KAYITID, YON");
    const bool sqlite = db.dialect().backend() == DatabaseBackend::SQLite;
    // Dates are bound as in insertRaw: text on SQLite, a QDateTime on PostgreSQL.
    const auto bound = [sqlite](const QDate &d) {
        const QDateTime t(d, QTime(0, 0));
        return sqlite ? QVariant(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : QVariant(t);
    };
    std::vector<double> path, raw;
    // Fifteen rounds, each timing the list's open and then the raw read, so both run against the
    // same cache state.
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        firstScreen();
        path.push_back(MillisecondsOf(timer));
        timer.restart();
        QSqlQuery query(db.database());
        query.setForwardOnly(true);
        query.prepare(rawSql);
        query.addBindValue(bound(from));
        query.addBindValue(bound(until.addDays(1)));
        query.exec();
        // Only the first column of up to kShownRows rows is read, and finish then releases the
        // result before the next round.
        for (int n = 0; n < kShownRows && query.next(); ++n)
            query.value(0);
        query.finish();
        raw.push_back(MillisecondsOf(timer));
    }
    std::printf("%-10s planning list, first screen of a week, %d movements: %.2f ms, raw %.2f ms "
                "(x%.2f)\n",
                backend, rows, MedianOf(path), MedianOf(raw), MedianOf(path) / MedianOf(raw));
    ReportResult(backend, QStringLiteral("planning list, first screen of a week"), RowsText(rows),
                 MedianOf(path), MedianOf(raw));
    std::fflush(stdout);
}

bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    // Size 0 runs the transfer on an empty ledger, while the other sizes fill that many movements
    // and time the list. Each size gets its own database, named with the process id and the row
    // count.
    for (const int rows : {0, 10000, 1000000}) {
        const QString database
            = QStringLiteral("bench_%1_plan_%2").arg(QCoreApplication::applicationPid()).arg(rows);
        const bool ok = RunOnCompanyDatabase(
            postgres, server, folder, database, [rows](const char *name, TVorlindDB &db) {
                TFDM fdm;
                if (rows == 0) {
                    if (!addContracts(db))
                        return false;
                    measureTransfer(name, db);
                    return true;
                }
                const QString error = fillMovements(db, rows);
                if (!error.isEmpty()) {
                    std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
                    return false;
                }
                measureList(name, db, rows);
                return true;
            });
        // The first size that fails ends this backend.
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartBench(argc, argv);
    std::printf("Payment plans: the transfer and the planning list.\n\n");
    return RunOnBenchBackends([](bool postgres, const QString &server, const QString &folder) {
        // Each backend gets a fresh temporary home folder under folder, removed once runBackend
        // returns.
        QTemporaryDir home(folder + QStringLiteral("/home-XXXXXX"));
        return runBackend(postgres, server, home.path());
    });
}
