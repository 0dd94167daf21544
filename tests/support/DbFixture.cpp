/*
 * Implements the DbTest fixture and the statement helpers that go with it. SetUp builds a
 * throwaway data folder and sets the session-wide backend, server and login values. It then
 * creates a database with a per-process unique name from the shipped script, and only then builds
 * the TFSDM connected to it. TearDown undoes this in reverse: it releases the module and clears
 * the command line. On PostgreSQL it also drops the database over a separate maintenance
 * connection. ExecOn and ScalarOn report failed statements as gtest failures.
 */
#include "support/DbFixture.h"

#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/schema/DatabaseCreation.h"
#include "core/settings/ConnectionSettings.h"
#include "core/settings/DataFiles.h"
#include "core/settings/Paths.h"

#include <QCoreApplication>
#include <QThread>

namespace {
// Counts the databases made in this process. Together with the pid it keeps names unique, so test
// binaries sharing one server do not collide: the third test in pid 4321 gets "t_4321_3".
int g_databaseCounter = 0;
}

QString TestPostgresServer()
{
    // Empty when the variable is unset, which SetUp and TearDown take to mean there is no server.
    return qEnvironmentVariable("DEREVOZIRA_TEST_PG");
}

std::string BackendTestName(const ::testing::TestParamInfo<DatabaseBackend> &info)
{
    return info.param == DatabaseBackend::SQLite ? "SQLite" : "PostgreSQL";
}

void DbTest::SetUp()
{
    // Without a server, PostgreSQL cases are skipped unless DEREVOZIRA_REQUIRE_PG is "1". In that
    // case FAIL() returns from SetUp before the skip is reached.
    if (backend() == DatabaseBackend::PostgreSQL && TestPostgresServer().isEmpty()) {
        if (qEnvironmentVariable("DEREVOZIRA_REQUIRE_PG") == QLatin1String("1"))
            FAIL() << "DEREVOZIRA_TEST_PG is not set";
        GTEST_SKIP() << "no PostgreSQL server for tests (DEREVOZIRA_TEST_PG)";
    }
    ResetSession();
    m_home = std::make_unique<QTemporaryDir>();
    ASSERT_TRUE(m_home->isValid());
    SetDataFolder(m_home->path());
    InstallDataFiles();

    Backend = backend();
    SqlServerMode = Backend != DatabaseBackend::SQLite;
    m_database = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(++g_databaseCounter);
    QStringList parameters;
    if (Backend == DatabaseBackend::SQLite) {
        ServerName.clear();
        LoginName.clear();
        // The first parameter is what the creation script receives: the file path for SQLite, and
        // the database name for PostgreSQL (followed by server and login).
        parameters = {CompanyDatabaseFile(m_database)};
    } else {
        ServerName = TestPostgresServer();
        LoginName = QStringLiteral("postgres");
        parameters = {m_database, ServerName, LoginName};
    }
    QString error;
    ASSERT_TRUE(CreateDatabaseFromScript(m_database, parameters.first(), &error))
        << error.toStdString();
    SetCommandLineParameters(parameters, Backend);

    // The module is built only after the command-line parameters above are set.
    m_sdm = std::make_unique<TFSDM>();
    ASSERT_TRUE(m_sdm->initialize(&error)) << error.toStdString();
}

void DbTest::TearDown()
{
    // The module's connection is released before the database is dropped. WITH (FORCE) ends any
    // other sessions still on it. The drop's result is not checked, so a failed drop does not fail
    // the test.
    m_sdm.reset();
    SetCommandLineParameters({});
    if (backend() == DatabaseBackend::PostgreSQL && !TestPostgresServer().isEmpty()) {
        const auto maintenance = TestMaintenanceConnection(QStringLiteral("test-maintenance"));
        if (maintenance->open()) {
            SqlQuery drop(*maintenance);
            drop.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_database));
        }
    }
    ResetSession();
}

std::unique_ptr<TVorlindDB> DbTest::secondConnection(const QString &name) const
{
    auto db = std::make_unique<TVorlindDB>(name);
    db->setParams(m_sdm->DB->params());
    return db;
}

void DbTest::endServerSession()
{
    // Reads this connection's own server pid and ends it from a second connection. It then polls
    // pg_stat_activity for up to 50 × 20 ms = 1 s until the pid is gone, and waits a further 300
    // ms.
    const int pid = scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    auto other = secondConnection(QStringLiteral("session-killer"));
    SqlQuery kill(*other);
    ASSERT_TRUE(kill.exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}));
    // (the session leaves the list of sessions a moment before its socket closes)
    for (int i = 0; i < 50; ++i) {
        if (!kill.exec(QStringLiteral("SELECT 1 FROM pg_stat_activity WHERE pid = ?"), {pid})
            || !kill.next())
            break;
        QThread::msleep(20);
    }
    QThread::msleep(300);
}

std::unique_ptr<TVorlindDB> TestMaintenanceConnection(const QString &name)
{
    auto db = std::make_unique<TVorlindDB>(name);
    // Connects as "postgres" with an empty password field to the "postgres" database, so it can
    // work while the test database is being dropped.
    db->setParams({DatabaseBackend::PostgreSQL, TestPostgresServer(), QStringLiteral("postgres"),
                   {}, QStringLiteral("postgres")});
    return db;
}

void ExecOn(TVorlindDB &db, const QString &sql, const QVariantList &binds)
{
    SqlQuery query(db);
    // ASSERT_TRUE returns only from this helper, not from the calling test body.
    ASSERT_TRUE(query.exec(sql, binds)) << query.failure().text.toStdString() << "\n" << sql.toStdString();
}

QVariant ScalarOn(TVorlindDB &db, const QString &sql, const QVariantList &binds)
{
    SqlQuery query(db);
    if (!query.exec(sql, binds)) {
        // ADD_FAILURE is non-fatal, so the caller goes on with an invalid QVariant, the same value
        // a query with no rows returns.
        ADD_FAILURE() << query.failure().text.toStdString() << "\n" << sql.toStdString();
        return {};
    }
    return query.next() ? query.value(0) : QVariant();
}

void DbTest::exec(const QString &sql, const QVariantList &binds)
{
    ExecOn(*m_sdm->DB, sql, binds);
}

QVariant DbTest::scalar(const QString &sql, const QVariantList &binds)
{
    return ScalarOn(*m_sdm->DB, sql, binds);
}
