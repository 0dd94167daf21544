#pragma once

#include "PlanFixture.h"
#include "WorkerSession.h"

#include <QProcess>

#include <memory>

// Workers in processes of their own (the program's routines on their own connection) over the
// database of the plan fixture: member 1 with its account, a cash desk, property type 3 and
// contract 1 "S10001". A worker can be held in the middle of an operation: a trigger on the
// table it writes waits when a row meets a condition, and the test then kills it.
class FaultTest : public PlanTest
{
protected:
    void TearDown() override;

    // The command line of a worker running `operation` on this test's database, on the fixed
    // working day.
    WorkerArguments workerArguments(const QString &operation, const QVariantMap &values) const;
    std::unique_ptr<QProcess> startWorker(const QString &operation, const QVariantMap &values);
    // Runs a worker to its end; its output (stdout), and a test failure when it failed.
    QString runWorker(const QString &operation, const QVariantMap &values, int seconds = 120);

    // Makes a worker wait after it inserted a row of `table` for which `condition` (on NEW)
    // holds, inside its transaction.
    void pauseAt(const QString &table, const QString &condition);
    void stopPausing();
    // Waits until `worker` waits in the pause; false after a minute.
    bool waitPaused(QProcess &worker);
    // Ends `worker` with SIGKILL; on PostgreSQL its server session is ended too and gone when
    // this returns (a killed client's session would otherwise wait for its lock).
    void kill(QProcess &worker);

private:
    int waitingSession();

    QString m_pauseTable;
    std::unique_ptr<TVorlindDB> m_lockHolder;
};
