/*
 * Shared benchmark helpers that create, open and drop a benchmark database, either as an SQLite
 * file in a temporary folder or on a PostgreSQL server named by an environment variable. They also
 * fill BENCH_LISTE and print medians and result lines. RunOnBenchBackends calls a per-backend
 * function for SQLite and then, when a server is set, for PostgreSQL. That function goes through
 * RunOnBenchSizes and RunOnBenchDatabase, which open a database, run the create callback and the
 * measure callback, then drop it. RunOnCompanyDatabase instead sets the session globals and builds
 * a full company database from the schema script.
 */
#include "LargeData.h"

#include "core/Formats.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "core/schema/DatabaseCreation.h"
#include "core/schema/SchemaUpgrade.h"
#include "core/settings/ConnectionSettings.h"
#include "core/settings/DataFiles.h"
#include "core/settings/Paths.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

// Runs one statement as postgres on the server's postgres database, since a database cannot be
// dropped from a connection to itself. Returns the error text, or an empty string on success.
QString MaintenanceRun(const QString &server, const QString &sql)
{
    TVorlindDB maintenance(QStringLiteral("bench-maintenance"));
    maintenance.setParams({DatabaseBackend::PostgreSQL,
                           server,
                           QStringLiteral("postgres"),
                           {},
                           QStringLiteral("postgres")});
    QString error;
    if (!maintenance.open(&error))
        return error;
    SqlQuery query(maintenance);
    return query.exec(sql) ? QString() : query.failure().text;
}

QString OpenBenchDatabase(TVorlindDB &db, bool postgres, const QString &server,
                          const QString &folder, const QString &name)
{
    // On PostgreSQL any leftover database of that name is dropped, with its error ignored, and a
    // new one is created before connecting. SQLite opens folder/name.db. Returns the open error,
    // empty on success.
    if (postgres) {
        MaintenanceRun(server, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        const QString error
            = MaintenanceRun(server, QStringLiteral("CREATE DATABASE %1").arg(name));
        if (!error.isEmpty())
            return error;
        db.setParams({DatabaseBackend::PostgreSQL, server, QStringLiteral("postgres"), {}, name});
    } else {
        db.setParams(
            {DatabaseBackend::SQLite, {}, {}, {}, folder + QLatin1Char('/') + name + ".db"});
    }
    QString error;
    db.open(&error);
    return error;
}

void DropBenchDatabase(const QString &server, const QString &name)
{
    // WITH (FORCE) also ends sessions still connected to the database; errors are ignored.
    MaintenanceRun(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

QString CreateBenchTable(TVorlindDB &db, int rows)
{
    const SqlDialect &d = db.dialect();
    // ID becomes the dialect's identity column. PRIMARY KEY is added only where that identity is
    // not a primary key already.
    const QString key = QStringLiteral("ID ") + d.identityColumn()
                        + (d.identityIsPrimaryKey() ? QString() : QStringLiteral(" PRIMARY KEY"));
    SqlQuery query(db);
    if (!query.exec(QStringLiteral("CREATE TABLE BENCH_LISTE (%1, KODU %2, ADI %3, TUTAR %4, "
                                   "TARIH %5, GRUP %6)")
                        .arg(key, d.columnType(ColumnType::Text, 20),
                             d.columnType(ColumnType::Text, 40), d.columnType(ColumnType::Money),
                             d.columnType(ColumnType::DateTime),
                             d.columnType(ColumnType::Integer))))
        return query.failure().text;
    // One INSERT is fed by a recursive CTE with N = 1..rows. N = 1000 gives KODU 'K1000', ADI
    // 'Müşteri 3' (1000 % 997), TUTAR 1250.00 and GRUP 0; every row gets the same date.
    const QString fill
        = QStringLiteral(
              "WITH RECURSIVE S(N) AS (SELECT 1 UNION ALL SELECT N + 1 FROM S WHERE N < %1) "
              "INSERT INTO BENCH_LISTE (KODU, ADI, TUTAR, TARIH, GRUP) "
              "SELECT %2, %3, N * 1.25, %4, N % 10 FROM S")
              .arg(rows)
              .arg(d.concat({QStringLiteral("'K'"), QStringLiteral("CAST(N AS VARCHAR(12))")}),
                   d.concat({QStringLiteral("'Müşteri '"),
                             QStringLiteral("CAST(N % 997 AS VARCHAR(12))")}),
                   d.dateLiteral(QDate(2011, 3, 25)));
    if (!query.exec(fill))
        return query.failure().text;
    // Fresh statistics give the planner the table size. An ANALYZE failure is not reported.
    if (db.backend() == DatabaseBackend::PostgreSQL)
        query.exec(QStringLiteral("VACUUM ANALYZE BENCH_LISTE"));
    else
        query.exec(QStringLiteral("ANALYZE"));
    return {};
}

// Sorts a copy and returns the element at size / 2. That is the middle of an odd count (index 5 of
// 11) and the upper of the two middles of an even count (index 2 of 4).
double MedianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

int RunOnBenchBackends(
    const std::function<bool(bool postgres, const QString &server, const QString &folder)> &run)
{
    // Both backends share one temporary folder, removed on return. PostgreSQL still runs after a
    // SQLite failure because run() comes before ok in the &&. Returns 0 only if every backend that
    // ran succeeded.
    QTemporaryDir folder;
    const QString server = qEnvironmentVariable("DEREVOZIRA_TEST_PG");
    bool ok = run(false, server, folder.path());
    if (server.isEmpty())
        std::printf("PostgreSQL skipped: DEREVOZIRA_TEST_PG is not set\n");
    else
        ok = run(true, server, folder.path()) && ok;
    return ok ? 0 : 1;
}

bool RunOnBenchDatabase(bool postgres, const QString &server, const QString &folder,
                        const QString &name, const std::function<QString(TVorlindDB &)> &create,
                        const std::function<void(const char *backend, TVorlindDB &)> &measure)
{
    const char *backend = postgres ? "PostgreSQL" : "SQLite";
    {
        TFSDM sdm;
        sdm.DB->beforeConnect = nullptr;
        QString error = OpenBenchDatabase(*sdm.DB, postgres, server, folder, name);
        if (error.isEmpty())
            error = create(*sdm.DB);
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", backend, qPrintable(error));
            return false;
        }
        measure(backend, *sdm.DB);
        sdm.DB->close();
    }
    if (postgres)
        DropBenchDatabase(server, name);
    return true;
}

bool RunOnCompanyDatabase(bool postgres, const QString &server, const QString &folder,
                          const QString &name,
                          const std::function<bool(const char *backend, TVorlindDB &)> &run)
{
    const char *backend = postgres ? "PostgreSQL" : "SQLite";
    // The session globals are reset and set for the chosen backend. The database is then built
    // from the script, and TFSDM is initialized with the command-line parameters set below.
    ResetSession();
    SetDataFolder(folder);
    InstallDataFiles();
    Backend = postgres ? DatabaseBackend::PostgreSQL : DatabaseBackend::SQLite;
    SqlServerMode = postgres;
    ServerName = postgres ? server : QString();
    LoginName = postgres ? QStringLiteral("postgres") : QString();
    const QStringList parameters
        = postgres ? QStringList{name, server, LoginName}
                   : QStringList{folder + QLatin1Char('/') + name + QStringLiteral(".db")};
    if (postgres)
        DropBenchDatabase(server, name);
    QString error;
    // parameters.first() is the database name on PostgreSQL and the .db file path on SQLite.
    if (!CreateDatabaseFromScript(name, parameters.first(), &error)) {
        std::fprintf(stderr, "%s: %s\n", backend, qPrintable(error));
        return false;
    }
    SetCommandLineParameters(parameters, Backend);
    bool ok = false;
    {
        TFSDM sdm;
        if (sdm.initialize(&error)) {
            sdm.DB->commandTimeout = 3600;
            ok = run(backend, *sdm.DB);
            sdm.DB->close();
        } else {
            std::fprintf(stderr, "%s: %s\n", backend, qPrintable(error));
        }
    }
    // The parameters are cleared so a later run starts without them.
    SetCommandLineParameters({});
    if (postgres)
        DropBenchDatabase(server, name);
    return ok;
}

double MillisecondsOf(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

// Finds the first line of /proc/self/status that starts with key and returns the first number
// after it. Key "VmRSS:" with line "VmRSS:   12345 kB" gives 12345. Returns -1 if the file cannot
// be read or no line matches.
long MemoryKb(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// If the file cannot be opened, nothing is written.
void ResetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

bool RunOnBenchSizes(
    bool postgres, const QString &server, const QString &folder, const QString &name,
    const std::function<QString(TVorlindDB &)> &prepare,
    const std::function<void(const char *backend, TVorlindDB &, int rows)> &measure)
{
    // Runs two sizes, 10 000 rows and the scaled million, each in its own database named
    // name_rows; the first failure stops the loop.
    for (const int rows : {10000, ScaledRows(1000000)}) {
        const bool made = RunOnBenchDatabase(
            postgres, server, folder, name + QLatin1Char('_') + QString::number(rows),
            [&](TVorlindDB &db) {
                QString error = CreateBenchTable(db, rows);
                // prepare is optional; an empty std::function is skipped.
                if (error.isEmpty() && prepare)
                    error = prepare(db);
                return error;
            },
            [&](const char *backend, TVorlindDB &db) { measure(backend, db, rows); });
        if (!made)
            return false;
    }
    return true;
}

QString CreateFormTables(TVorlindDB &db)
{
    const SqlDialect &d = db.dialect();
    const QList<ColumnDef> config{{QStringLiteral("CONFIGID"), ColumnType::Integer, 0, true, true},
                                  {QStringLiteral("PROGNAME"), ColumnType::Text, 50},
                                  {QStringLiteral("SECTIONSTR"), ColumnType::Text, 200},
                                  {QStringLiteral("KEYNAME"), ColumnType::Text, 200},
                                  {QStringLiteral("VALUESTR"), ColumnType::Text, 200}};
    SqlQuery query(db);
    // createTableSql returns a list of statements per table; both lists run in order until one
    // fails.
    for (const QString &sql :
         d.createTableSql(QStringLiteral("CONFIG"), QStringLiteral("CONFIGID"), config)
             + d.createTableSql(QStringLiteral("FORMLAR"), QStringLiteral("FORMADI"),
                                FormTableColumns())) {
        if (!query.exec(sql))
            return query.failure().text;
    }
    return {};
}

// The returned application must outlive the benchmark, so callers hold it in a local.
std::unique_ptr<QCoreApplication> StartBench(int &argc, char **argv)
{
    auto app = std::make_unique<QCoreApplication>(argc, argv);
    UseCachedLocalTimeZone();
    return app;
}

std::unique_ptr<QApplication> StartWidgetBench(int &argc, char **argv, void (*look)())
{
    // The offscreen platform is chosen unless QT_QPA_PLATFORM is already set. The look function,
    // if given, runs only after QApplication exists.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QApplication>(argc, argv);
    if (look)
        look();
    UseCachedLocalTimeZone();
    return app;
}

BenchSize SelectedBenchSize()
{
    // BENCH_SIZE is trimmed and lower-cased. Anything but small or large, including an unset
    // variable, means Moderate.
    const QString size = qEnvironmentVariable("BENCH_SIZE").trimmed().toLower();
    if (size == QLatin1String("small"))
        return BenchSize::Small;
    if (size == QLatin1String("large"))
        return BenchSize::Large;
    return BenchSize::Moderate;
}

const char *BenchSizeName(BenchSize size)
{
    switch (size) {
    case BenchSize::Small:
        return "small";
    case BenchSize::Large:
        return "large";
    default:
        return "moderate";
    }
}

// Only Small scales, to a tenth but at least 1, so 1 000 000 becomes 100 000. Large keeps the
// moderate count.
int ScaledRows(int moderate)
{
    return SelectedBenchSize() == BenchSize::Small ? std::max(1, moderate / 10) : moderate;
}

// Prints one pipe-separated line: backend, scenario, size, our ms and raw ms with three decimals.
// It is flushed at once.
void ReportResult(const char *backend, const QString &scenario, const QString &size, double oursMs,
                  double rawMs)
{
    std::printf("RESULT|%s|%s|%s|%.3f|%.3f\n", backend, qPrintable(scenario), qPrintable(size),
                oursMs, rawMs);
    std::fflush(stdout);
}

// Multiples of 100 000 from a million print in M (5 000 000 → 5M, 1 500 000 → 1.5M). Multiples of
// 100 from a thousand print in k (100 000 → 100k). Anything else prints as is (1234).
QString RowsText(qint64 rows)
{
    if (rows >= 1000000 && rows % 100000 == 0)
        return QString::number(rows / 1e6, 'g', 4) + QLatin1Char('M');
    if (rows >= 1000 && rows % 100 == 0)
        return QString::number(rows / 1e3, 'g', 4) + QLatin1Char('k');
    return QString::number(rows);
}
