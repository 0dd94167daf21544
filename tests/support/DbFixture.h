#pragma once

#include "core/SDM.h"
#include "core/db/DatabaseBackend.h"
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

// The throwaway PostgreSQL server of the test run ($DEREVOZIRA_TEST_PG = host:port), user
// "postgres" without a password. Empty when the run has none.
QString TestPostgresServer();

// A connection to the throwaway PostgreSQL server's maintenance database.
std::unique_ptr<TVorlindDB> TestMaintenanceConnection(const QString &name);
// Runs a statement on `db` and fails the test when it fails; the first value of its first row.
void ExecOn(TVorlindDB &db, const QString &sql, const QVariantList &binds = {});
QVariant ScalarOn(TVorlindDB &db, const QString &sql, const QVariantList &binds = {});

// Every database test runs once on SQLite and once on PostgreSQL: a fresh data folder, a new
// company database made by the shipped script, and a shared data module connected to it.
class DbTest : public ::testing::TestWithParam<DatabaseBackend>
{
protected:
    void SetUp() override;
    void TearDown() override;

    DatabaseBackend backend() const { return GetParam(); }
    // A second connection to the same database, as another workstation would have.
    std::unique_ptr<TVorlindDB> secondConnection(const QString &name) const;
    // PostgreSQL: the server ends DB's session, as a restarted server would; returns once the
    // session is gone.
    void endServerSession();
    // Runs a statement on DB and fails the test when it fails.
    void exec(const QString &sql, const QVariantList &binds = {});
    QVariant scalar(const QString &sql, const QVariantList &binds = {});

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TFSDM> m_sdm;
    ScriptedPrompts m_prompts;
    QString m_database;
};

std::string BackendTestName(const ::testing::TestParamInfo<DatabaseBackend> &info);

#define INSTANTIATE_DB_TEST(Suite)                                                                \
    INSTANTIATE_TEST_SUITE_P(Backends, Suite,                                                     \
                             ::testing::Values(DatabaseBackend::SQLite,                          \
                                               DatabaseBackend::PostgreSQL),                     \
                             BackendTestName)
