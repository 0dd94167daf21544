// The member list sorted by surname (a click on the header) on 200 000 members: the program's
// data set opening on its first screen, and scrolling one block further, against the raw
// database reading the same rows in its own order of the same column through a plain index.
// On SQLite the program sorts by the Turkish sort key (the file keeps no collation); the index
// on that key serves its ORDER BY. The last line shows the opening without that index.

#include "LargeData.h"

#include "core/dataset/DDSet.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "core/schema/TurkishOrderSchema.h"
#include "core/settings/DataFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Times opening the member list sorted by surname over generated members on SQLite and PostgreSQL,
// beside a raw QSqlQuery reading the same rows. runBackend builds a fresh company database with
// createCompany. measure then warms the list once and takes medians of four cases: the raw first
// screen, the raw next block, and the list's open and fetchMore on the same TDDSet. The ratios are
// printed and passed to ReportResult, and afterwards the Turkish sort index is dropped and one
// more open is timed. Every member has DEREVOZIRA = 1, so the filter keeps all 200 000 rows and
// the sort does all the work.
constexpr int kMembers = 200000;
// kScreenRows is both the list's first block and the raw LIMIT, so both sides read 30 rows;
// kScrollRows sizes the next block on both sides in the same way.
constexpr int kScreenRows = 30;
constexpr int kScrollRows = 200;
// Each measured case runs 11 times and only the median is kept.
constexpr int kRepetitions = 11;

// Calls once kRepetitions times and hands every result, in milliseconds, to MedianOf.
double median(const std::function<double()> &once)
{
    std::vector<double> times;
    for (int i = 0; i < kRepetitions; ++i)
        times.push_back(once());
    return MedianOf(times);
}

// A company database made by the shipped script, with `kMembers` members of Turkish surnames.
QString createCompany(TVorlindDB &db, bool postgres, const QString &server, const QString &folder,
                      const QString &name)
{
    // On PostgreSQL a database of this name left from a previous run is dropped first, then
    // created through the dialect's statements; the first statement that reports an error ends
    // setup with its text.
    if (postgres) {
        MaintenanceRun(server, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        db.setParams({DatabaseBackend::PostgreSQL, server, QStringLiteral("postgres"), {}, name});
        for (const QString &sql : db.dialect().createDatabaseSql(name)) {
            const QString error = MaintenanceRun(server, sql);
            if (!error.isEmpty())
                return error;
        }
    } else {
        // On SQLite the database is a file named after the database inside folder.
        db.setParams({DatabaseBackend::SQLite, {}, {}, {}, folder + QLatin1Char('/') + name});
    }
    QStringList errors;
    const QString script = ShippedDataFolder()
                           + (postgres ? QStringLiteral("/DB/dbscript.postgresql.sql")
                                       : QStringLiteral("/DB/dbscript.sqlite.sql"));
    // A positive result is taken as failure, and the script's messages come back joined by
    // newlines before any member is written.
    if (RunScriptFile(script, &db, false, {}, &errors) > 0)
        return errors.join(QLatin1Char('\n'));
    SqlQuery query(db);
    // Twenty surnames, matching the N % 20 join below, mixed so that dotted and dotless I, Ş, Ç,
    // Ö, Ü and Ğ exercise the Turkish order.
    const QString surnames
        = QStringLiteral("'Şahin','Çelik','Yılmaz','Öztürk','Işık','İnce','Ünal','Güneş',"
                         "'Acar','Zengin','Ğüloğlu','Kaya','Demir','Çetin','Şimşek','Aydın',"
                         "'Özdemir','Ilgaz','Uçar','Ekinci'");
    // S counts N from 1 to kMembers and A numbers the surnames 0 to 19, so each N joins exactly
    // one surname. For N = 21 this gives MID 21, AD 'Üye 21' and SOYAD 'Çelik 21' (21 % 20 = 1, 21
    // % 997 = 21). The N % 997 suffix repeats, so SOYAD is not unique and MID has to break ties in
    // the sort.
    const QString fill
        = QStringLiteral(
              "WITH RECURSIVE S(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM S WHERE N < "
              "%1), A(I, AD) AS (SELECT * FROM (VALUES %2) V) "
              "INSERT INTO MISAFIR (MID, AD, SOYAD, DEREVOZIRA, SEHIR, EMAIL) "
              "SELECT N, %3, %4, 1, 'İZMİR', 'uye@ornek.com' FROM S JOIN A ON A.I = N % 20")
              .arg(kMembers)
              .arg(
                  [&] {
                      QStringList rows;
                      // Splitting on commas works because no surname holds one; row i pairs index
                      // i with its quoted name.
                      const QStringList names = surnames.split(QLatin1Char(','));
                      for (int i = 0; i < names.size(); ++i)
                          rows.append(QStringLiteral("(%1, %2)").arg(i).arg(names.at(i)));
                      return rows.join(QLatin1Char(','));
                  }(),
                  db.dialect().concat(
                      {QStringLiteral("'Üye '"), QStringLiteral("CAST(N AS VARCHAR(12))")}),
                  db.dialect().concat({QStringLiteral("A.AD"), QStringLiteral("' '"),
                                       QStringLiteral("CAST(N % 997 AS VARCHAR(12))")}));
    if (!query.exec(fill))
        return query.failure().text;
    // The index the program's surname sort is meant to use; a false return stops setup.
    if (!EnsureTurkishSortIndex(db, QStringLiteral("IX_MISAFIR_SOYAD_TR"),
                                QStringLiteral("MISAFIR"), QStringLiteral("SOYAD"),
                                {QStringLiteral("DEREVOZIRA")}))
        return QStringLiteral("the sort index was not made");
    // The raw query's own index: the plain column in the database's own order.
    if (!query.exec(QStringLiteral("CREATE INDEX IX_BENCH_SOYAD ON MISAFIR (DEREVOZIRA, SOYAD)")))
        return query.failure().text;
    // Statistics are refreshed after all rows and both indexes exist, so the planner can weigh
    // them. The result is not checked, and an empty QString tells the caller setup worked.
    query.exec(postgres ? QStringLiteral("VACUUM ANALYZE MISAFIR") : QStringLiteral("ANALYZE"));
    return {};
}

// Median milliseconds of the four timed cases; each raw field is the baseline its program field is
// divided by.
struct ListTimes
{
    double raw = 0;
    double rawScroll = 0;
    double program = 0;
    double programScroll = 0;
};

double openMemberList(TVorlindDB &db, double *scroll)
{
    // Summing string lengths into a volatile keeps the value reads from being dropped by the
    // optimiser.
    volatile int sink = 0;
    TDDSet ds;
    ds.setConnection(&db);
    ds.eTableName = QStringLiteral("MISAFIR");
    ds.eFilter = QStringLiteral("DEREVOZIRA=1");
    ds.eOrder = QStringLiteral("[SOYAD], [MID]"); // as a click on the surname header sorts
    // The first block is set to the raw query's LIMIT, so both sides load one screen.
    ds.firstBlockRows = kScreenRows;
    QElapsedTimer timer;
    // The timer starts before open, so the time covers building and executing the query and
    // reading column 2 of every loaded row.
    timer.start();
    if (!ds.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(ds.lastError().text));
        // -1 marks a failed open; the error has already been printed.
        return -1;
    }
    for (int row = 0; row < ds.loadedRowCount(); ++row)
        sink = sink + ds.rowValue(row, 2).toString().size();
    const double opened = timer.nsecsElapsed() / 1e6;
    // The scroll is timed right after the first screen, on the same open dataset, and the time is
    // written through scroll; a null pointer skips it.
    if (scroll) {
        timer.restart();
        ds.fetchMore(kScrollRows);
        *scroll = timer.nsecsElapsed() / 1e6;
    }
    return opened;
}

double rawRead(TVorlindDB &db, const QString &sql, const QVariantList &binds, int rows)
{
    volatile int sink = 0;
    QElapsedTimer timer;
    timer.start();
    // The timing includes creating, preparing and executing the query, as openMemberList's timing
    // includes open.
    QSqlQuery query(db.database());
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant &b : binds)
        query.addBindValue(b);
    query.exec();
    const int columns = query.record().count();
    // Reads at most rows rows and stops early when the result ends; each value is converted to
    // text so it is actually fetched.
    for (int row = 0; row < rows && query.next(); ++row) {
        for (int c = 0; c < columns; ++c)
            sink = sink + query.value(c).toString().size();
    }
    return timer.nsecsElapsed() / 1e6;
}

ListTimes measure(TVorlindDB &db)
{
    ListTimes times;
    const QString limit = db.dialect().limitClause(kScreenRows);
    // ORDER BY SOYAD, MID gives a total order because MID differs for every generated member,
    // which the keyset query below relies on.
    const QString first = QStringLiteral("SELECT * FROM MISAFIR WHERE DEREVOZIRA = 1 ORDER BY "
                                         "SOYAD, MID")
                          + limit;
    // The block after the first screen, as a scrolled list asks for it.
    const QString next
        = QStringLiteral("SELECT * FROM MISAFIR WHERE DEREVOZIRA = 1 AND (SOYAD, MID) > (?, ?) "
                         "ORDER BY SOYAD, MID")
          + db.dialect().limitClause(kScrollRows);
    // last ends holding the SOYAD and MID of the final row of this untimed first screen. Bound to
    // (?, ?), it makes next start exactly after the 30th row.
    QVariantList last;
    {
        QSqlQuery query(db.database());
        query.exec(first);
        while (query.next())
            last = {query.value(QStringLiteral("SOYAD")), query.value(QStringLiteral("MID"))};
    }
    openMemberList(db, nullptr); // the catalogue is read once
    // Raw runs go through median; the program's opens are collected by hand because each open also
    // yields its scroll time.
    times.raw = median([&] { return rawRead(db, first, {}, kScreenRows); });
    times.rawScroll = median([&] { return rawRead(db, next, last, kScrollRows); });
    std::vector<double> opens, scrolls;
    for (int i = 0; i < kRepetitions; ++i) {
        double scroll = 0;
        opens.push_back(openMemberList(db, &scroll));
        scrolls.push_back(scroll);
    }
    times.program = MedianOf(opens);
    times.programScroll = MedianOf(scrolls);
    return times;
}

bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    const char *name = postgres ? "PostgreSQL" : "SQLite";
    // The process id keeps the databases of concurrent runs apart.
    const QString database
        = QStringLiteral("benchmembers_%1").arg(QCoreApplication::applicationPid());
    {
        // The block scope destroys db before the PostgreSQL database is dropped at the end.
        TVorlindDB db(QStringLiteral("bench-members"));
        const QString error = createCompany(db, postgres, server, folder, database);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", name, qPrintable(error));
            return false;
        }
        const ListTimes t = measure(db);
        // The factor is program over raw: 4.5 ms against 1.5 ms prints x3.0.
        std::printf("%-10s first screen: raw %7.3f ms, member list %7.3f ms (x%.1f raw)\n", name,
                    t.raw, t.program, t.program / t.raw);
        ReportResult(name, QStringLiteral("member list by surname, first screen"),
                     RowsText(kMembers), t.program, t.raw);
        std::printf("%-10s next %d rows: raw %7.3f ms, member list %7.3f ms (x%.1f raw)\n", name,
                    kScrollRows, t.rawScroll, t.programScroll, t.programScroll / t.rawScroll);
        ReportResult(name, QStringLiteral("member list by surname, next rows"), RowsText(kMembers),
                     t.programScroll, t.rawScroll);
        // Dropping the sort index leaves IX_BENCH_SOYAD and the table for the surname sort. This
        // open is timed once, not as a median, and its factor is taken against the indexed raw
        // time.
        SqlQuery drop(db);
        drop.exec(QStringLiteral("DROP INDEX IX_MISAFIR_SOYAD_TR"));
        db.close();
        const double unindexed = openMemberList(db, nullptr);
        std::printf("%-10s first screen without the sort index: %9.3f ms (x%.1f raw)\n\n", name,
                    unindexed, unindexed / t.raw);
        std::fflush(stdout);
        db.close();
    }
    // SQLite's file is left in folder, so only PostgreSQL needs its database removed; FORCE keeps
    // lingering sessions from blocking the drop.
    if (postgres)
        MaintenanceRun(server,
                       QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(database));
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartBench(argc, argv);
    std::printf("The member list sorted by surname, %d members: median of %d runs. raw: a plain "
                "QSqlQuery over an index of the column, in the database's own order.\n\n",
                kMembers, kRepetitions);
    // The return of RunOnBenchBackends, which calls runBackend per backend, becomes the exit code.
    return RunOnBenchBackends(runBackend);
}
