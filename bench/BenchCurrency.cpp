// Exchange rates on a table of 40 000 daily rates (20 currencies over 2 000 days), on SQLite and
// PostgreSQL: ExchangeRate against a raw prepared QSqlQuery reading the same rate, and the
// Central Bank import of seven rates for a day (one transaction with its checks) against seven
// raw INSERTs in one transaction.

#include "LargeData.h"

#include "core/Formats.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "currency/DailyRates.h"
#include "currency/ExchangeRate.h"
#include "currency/RateImport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <functional>

namespace {

// The table holds kCurrencies × kDays = 40 000 rates, one per currency for each day. There are 2
// 000 lookups and 100 imported days.
constexpr int kCurrencies = 20;
constexpr int kDays = 2000;
constexpr int kLookups = 2000;
constexpr int kImportedDays = 100;
const QDate kFirstDay(2015, 1, 1);

// The code is padded to two digits, so 3 gives "C03" and 19 gives "C19". Filling and lookup use
// the same function, so every looked-up code exists in the table.
QString code(int i)
{
    return QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
}

// Wall-clock time of one call of `work`, with nanoseconds turned into milliseconds.
double millisecondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

QString createTables(TVorlindDB &db)
{
    const SqlDialect &d = db.dialect();
    // The key is the dialect's identity column. " PRIMARY KEY" is added only where that identity
    // does not already make it the primary key.
    const QString key = QStringLiteral("DOVIZISLID ") + d.identityColumn()
                        + (d.identityIsPrimaryKey() ? QString() : QStringLiteral(" PRIMARY KEY"));
    SqlQuery query(db);
    // The lookup index covers (KODU, TARIH), the two columns both readers filter on. The
    // statements run in order, and the text of the first failure is returned.
    const QStringList statements{
        QStringLiteral("CREATE TABLE DOVIZ (KODU %1 NOT NULL PRIMARY KEY, ADI %2, TCMBKODU %1)")
            .arg(d.columnType(ColumnType::Text, 5), d.columnType(ColumnType::Text, 25)),
        QStringLiteral("CREATE TABLE DOVIZISL (%1, TARIH %2, KODU %3, KUR1 %4, KUR2 %4, KUR3 %4, "
                       "KUR4 %4)")
            .arg(key, d.columnType(ColumnType::DateTime), d.columnType(ColumnType::Text, 5),
                 d.columnType(ColumnType::Float)),
        QStringLiteral("CREATE INDEX IX_DOVIZISL_KODU ON DOVIZISL (KODU, TARIH)"),
        RateDayKeySql(d)};
    for (const QString &sql : statements) {
        if (!query.exec(sql))
            return query.failure().text;
    }
    // All 40 000 rows go in through one prepared INSERT inside a single transaction. Any failing
    // row returns its error before the commit.
    Transaction transaction(db);
    if (!query.prepare(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU, KUR1, KUR2, KUR3, KUR4) "
                                      "VALUES (?, ?, ?, ?, ?, ?)")))
        return query.failure().text;
    for (int day = 0; day < kDays; ++day) {
        for (int c = 0; c < kCurrencies; ++c) {
            // Each currency's rate rises by 0.001 a day, and KUR1 to KUR4 all get that same value.
            // For example, currency 2 on day 500 gives 1 + 2 + 0.5 = 3.5.
            const double rate = 1.0 + c + day / 1000.0;
            if (!query.execPrepared({kFirstDay.addDays(day), code(c), rate, rate, rate, rate}))
                return query.failure().text;
        }
    }
    transaction.commit();
    return {};
}

void measure(const char *backend, TVorlindDB &db)
{
    volatile double sink = 0;
    // Lookup i asks for currency i % 20 on day (i × 37) % 2000. Because 37 and 2000 share no
    // factor, the 2 000 lookups fall on 2 000 different days. For example, i = 60 asks for C00 on
    // day 220.
    const double api = millisecondsOf([&] {
        for (int i = 0; i < kLookups; ++i)
            sink = sink
                   + ExchangeRate(code(i % kCurrencies), QString(),
                                  kFirstDay.addDays((i * 37) % kDays));
    });
    // The raw query is prepared once, before the clock starts. It takes the half-open range [day,
    // day + 1) so a stored time of day still matches, and it reads KUR3 from the first row in key
    // order.
    QSqlQuery raw(db.database());
    raw.prepare(QStringLiteral("SELECT KUR3 FROM DOVIZISL WHERE KODU = ? AND TARIH >= ? AND "
                               "TARIH < ? ORDER BY DOVIZISLID"));
    const double direct = millisecondsOf([&] {
        for (int i = 0; i < kLookups; ++i) {
            const QDate day = kFirstDay.addDays((i * 37) % kDays);
            raw.bindValue(0, code(i % kCurrencies));
            raw.bindValue(1, BindValue(db, day));
            raw.bindValue(2, BindValue(db, day.addDays(1)));
            raw.exec();
            if (raw.next())
                sink = sink + raw.value(0).toDouble();
        }
    });
    // Both figures are milliseconds per rate. The ratio shows how much ExchangeRate costs over the
    // bare query.
    std::printf("%-10s ExchangeRate: %.3f ms per rate, raw query %.3f ms (x%.2f)\n", backend,
                api / kLookups, direct / kLookups, api / direct);
    ReportResult(backend, QStringLiteral("exchange rate look-up"), RowsText(kCurrencies * kDays),
                 api / kLookups, direct / kLookups);

    // All seven currencies are given the same published value.
    QList<PublishedRate> rates;
    for (const char *c : {"USD", "EURO", "GBP", "CHF", "DKK", "NOK", "SEK"})
        rates.append({QLatin1String(c), ExactDecimal{301234, 4}});
    // Imports start 10 days after the last filled day (day 2 010). The raw inserts start another
    // 110 days later, so neither run writes a day that already has rates.
    const QDate importFrom = kFirstDay.addDays(kDays + 10);
    const double imported = millisecondsOf([&] {
        for (int day = 0; day < kImportedDays; ++day)
            ImportRates(importFrom.addDays(day), rates, ImportSettings());
    });
    SqlQuery insert(db);
    const QDate rawFrom = importFrom.addDays(kImportedDays + 10);
    // Like the import, each day gets one transaction. The difference is that here the seven plain
    // INSERTs run with no checks.
    const double plain = millisecondsOf([&] {
        for (int day = 0; day < kImportedDays; ++day) {
            Transaction transaction(db);
            for (const PublishedRate &rate : rates)
                insert.exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU, KUR1, KUR2, KUR3, "
                                           "KUR4) VALUES (?, ?, ?, ?, ?, ?)"),
                            {rawFrom.addDays(day), rate.code, 2.9246, 3.1027, 3.01234, 3.01234});
            transaction.commit();
        }
    });
    std::printf("%-10s import of 7 rates: %.2f ms per day, raw inserts %.2f ms (x%.2f)\n\n",
                backend, imported / kImportedDays, plain / kImportedDays, imported / plain);
    ReportResult(backend, QStringLiteral("exchange rate import, one day"), QStringLiteral("7"),
                 imported / kImportedDays, plain / kImportedDays);
    std::fflush(stdout);
}

bool runBackend(bool postgres, const QString &server, const QString &folder)
{
    // The database name carries the process id, so simultaneous runs on one server do not share a
    // database.
    return RunOnBenchDatabase(
        postgres, server, folder,
        QStringLiteral("bench_%1_currency").arg(QCoreApplication::applicationPid()), createTables,
        measure);
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = StartBench(argc, argv);
    std::printf("Exchange rates on %d daily rates: %d lookups, %d imported days.\n\n",
                kCurrencies * kDays, kLookups, kImportedDays);
    return RunOnBenchBackends(runBackend);
}
