// Rights rows on a USERD of 60 000 rows (100 groups, 300 forms and their menus), on SQLite and
// PostgreSQL: the rights editor's look-up of one form's rows (every row read and its caption
// folded, as the rights check folds) against a raw SELECT of the rows whose FORM equals the
// caption exactly; and "Tüm Modülleri Ekle" for a new group (600 rows, each key drawn from the
// counter, in one transaction) against 600 raw prepared INSERTs with keys counted in the program.

#include "LargeData.h"

#include "core/Formats.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "security/Rights.h"
#include "security/RightsRows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <functional>

namespace {

// 100 groups x 300 forms, each with a form row and a menu row, give 60 000 USERD rows.
constexpr int kGroups = 100;
constexpr int kForms = 300;
// Look-up i asks for caption(i * 7), so the 20 look-ups cover captions 0 to 133, all among the 300
// written.
constexpr int kLookups = 20;
constexpr int kRuns = 5;

// Every group gets the same caption for a given index: caption(5) is written for G3 and for G4
// alike.
QString caption(int i)
{
    return QStringLiteral("Öğe Kartı %1").arg(i);
}

// Dividing nanoseconds by 1e6 keeps fractions of a millisecond: 1 234 567 ns gives 1.234567 ms.
double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Creates SAYACLAR with no rows and fills USERD in one transaction. It returns the first failing
// statement's error text, or an empty string on success.
QString createTables(TVorlindDB &db)
{
    const SqlDialect &d = db.dialect();
    const QString flag = d.columnType(ColumnType::SmallInt);
    SqlQuery query(db);
    const QStringList statements{
        QStringLiteral("CREATE TABLE SAYACLAR (TABLENAME %1 NOT NULL PRIMARY KEY, SIRANO %2)")
            .arg(d.columnType(ColumnType::FixedText, 50), d.columnType(ColumnType::Integer)),
        QStringLiteral("CREATE TABLE USERD (USERDID %1 NOT NULL PRIMARY KEY, USERID %1, KODU %2, "
                       "FGRUBU %2, FORM %3, LISTE %4, EKLE %4, YENILE %4, SIL %4, SEC %4, "
                       "COGALT %4, YAZDIR %4, DETAY %4, RAPOR %4)")
            .arg(d.columnType(ColumnType::Integer), d.columnType(ColumnType::Text, 15),
                 d.columnType(ColumnType::Text, 50), flag),
        QStringLiteral("CREATE INDEX IX_USERD_KODU ON USERD (KODU, FORM)")};
    for (const QString &sql : statements) {
        if (!query.exec(sql))
            return query.failure().text;
    }
    Transaction transaction(db);
    if (!query.prepare(QStringLiteral("INSERT INTO USERD (USERDID, KODU, FORM, LISTE, EKLE, "
                                      "YENILE, SIL, SEC, COGALT, YAZDIR, DETAY, RAPOR) VALUES "
                                      "(?, ?, ?, 1, 1, 0, 0, 1, 1, 1, 1, 1)")))
        return query.failure().text;
    // id is raised before each row: group G0 form 0 gets 1 and its menu row gets 2, and the last
    // menu row gets 60 000.
    int id = 0;
    for (int g = 0; g < kGroups; ++g) {
        const QString group = QStringLiteral("G%1").arg(g);
        for (int f = 0; f < kForms; ++f) {
            // Every tenth group wrote its captions in capitals.
            const QString form = g % 10 == 0 ? FormKey(caption(f)) : caption(f);
            if (!query.execPrepared({++id, group, form})
                || !query.execPrepared({++id, group, form + QStringLiteral(" Menu")}))
                return query.failure().text;
        }
    }
    transaction.commit();
    return {};
}

void measure(const char *backend, TVorlindDB &db)
{
    int found = 0;
    // Goes through FormRightsRowIds for each caption; a look-up that returns an empty optional
    // counts zero rows.
    const double folded = millisecondsOf([&] {
        for (int i = 0; i < kLookups; ++i)
            found += FormRightsRowIds(db, caption(i * 7), nullptr).value_or(QList<int>()).size();
    });
    // Prepared once, outside the timer, then bound for each caption with both the form row and its
    // menu row.
    QSqlQuery raw(db.database());
    raw.setForwardOnly(true);
    raw.prepare(QStringLiteral("SELECT USERDID FROM USERD WHERE FORM = ? OR FORM = ?"));
    int exact = 0;
    const double direct = millisecondsOf([&] {
        for (int i = 0; i < kLookups; ++i) {
            raw.bindValue(0, caption(i * 7));
            raw.bindValue(1, caption(i * 7) + QStringLiteral(" Menu"));
            raw.exec();
            while (raw.next())
                ++exact;
        }
    });
    // All figures are per look-up; the row counts use integer division, so 20 look-ups finding 1
    // 190 rows print 59.
    std::printf("%-10s rows of a form: %.2f ms folded (%d rows), raw exact SELECT %.2f ms "
                "(%d rows) (x%.2f)\n",
                backend, folded / kLookups, found / kLookups, direct / kLookups, exact / kLookups,
                folded / direct);
    ReportResult(backend, QStringLiteral("rights rows of a form"), RowsText(kGroups * kForms * 2),
                 folded / kLookups, direct / kLookups);

    QStringList captions;
    for (int f = 0; f < kForms; ++f)
        captions.append(caption(f));
    std::vector<double> added;
    std::vector<double> plain;
    SqlQuery insert(db);
    // Raw keys start at 10 000 001, above the 60 000 keys that createTables wrote.
    int rawId = 10'000'000;
    for (int run = 0; run < kRuns; ++run) {
        // A new group name on each run, so AddAllModules writes YENI0 to YENI4 and the raw side
        // writes HAM0 to HAM4, 600 fresh rows per run on each side.
        const QString group = QStringLiteral("YENI%1").arg(run);
        added.push_back(millisecondsOf([&] {
            if (!AddAllModules(db, group, 2, captions, true).ok)
                std::fprintf(stderr, "%s: AddAllModules failed\n", backend);
        }));
        plain.push_back(millisecondsOf([&] {
            Transaction transaction(db);
            // The statement is prepared inside the timed block, so its cost counts on the raw
            // side, and the raw side has its own transaction committed after all 600 rows.
            insert.prepare(QStringLiteral("INSERT INTO USERD (USERDID, KODU, FORM, LISTE, EKLE, "
                                          "YENILE, SIL, SEC, COGALT, YAZDIR, DETAY, RAPOR) VALUES "
                                          "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
            for (const QString &form : std::as_const(captions)) {
                insert.execPrepared(
                    {++rawId, QStringLiteral("HAM%1").arg(run), form, 1, 1, 0, 0, 1, 1, 1, 1, 1});
                insert.execPrepared({++rawId, QStringLiteral("HAM%1").arg(run),
                                     form + QStringLiteral(" Menu"), 1, 1, 1, 1, 1, 1, 1, 1, 1});
            }
            transaction.commit();
        }));
    }
    const double a = MedianOf(added);
    const double p = MedianOf(plain);
    std::printf("%-10s Tüm Modülleri Ekle (%d rows): %.1f ms, raw inserts %.1f ms (x%.2f)\n\n",
                backend, 2 * kForms, a, p, a / p);
    ReportResult(backend, QStringLiteral("Tüm Modülleri Ekle"), RowsText(2 * kForms), a, p);
    std::fflush(stdout);
}

bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    return RunOnBenchDatabase(
        postgres, server, folder,
        QStringLiteral("bench_%1_rights").arg(QCoreApplication::applicationPid()), createTables,
        measure);
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartBench(argc, argv);
    std::printf("Rights rows: %d groups x %d forms and menus (%d rows), %d look-ups, %d runs.\n\n",
                kGroups, kForms, kGroups * kForms * 2, kLookups, kRuns);
    return RunOnBenchBackends(runBackend);
}
