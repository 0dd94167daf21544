/*
 * Lets fault tests run a separate worker process against the test database and hold it still in
 * the middle of an insert, so the test can kill it there. pauseAt installs an insert trigger on a
 * table. On SQLite the trigger calls FAULT_PAUSE(), and the worker prints a line starting with
 * paused. On PostgreSQL the trigger blocks on an advisory lock that a second connection holds for
 * the whole pause. waitPaused waits for either sign, kill ends the worker and on PostgreSQL also
 * its blocked server session, and TearDown removes the trigger and the lock.
 */
#include "FaultFixture.h"

#include <QDeadlineTimer>
#include <QThread>

namespace {

// The key of the lock the PostgreSQL pause waits for.
constexpr int kPauseLock = 4711;

QString workerPath()
{
    return QStringLiteral(FAULT_WORKER_PATH);
}

} // namespace

void FaultTest::TearDown()
{
    if (!m_pauseTable.isEmpty())
        stopPausing();
    // Closing the holding connection ends its session, which releases the session-level advisory
    // lock and lets any still-blocked insert go on.
    m_lockHolder.reset();
    PlanTest::TearDown();
}

WorkerArguments FaultTest::workerArguments(const QString &operation,
                                           const QVariantMap &values) const
{
    WorkerArguments arguments;
    arguments.home = m_home->path();
    arguments.operation = operation;
    arguments.values = values;
    // The worker gets the fixture's fixed day so that its dates agree with the test's.
    arguments.values.insert(QStringLiteral("today"), kToday.toString(Qt::ISODate));
    if (backend() == DatabaseBackend::SQLite) {
        arguments.backend = QStringLiteral("sqlite");
        // SQLite needs only the database parameter; PostgreSQL also needs the server and the
        // login.
        arguments.parameters = {m_sdm->DB->params().database};
    } else {
        arguments.backend = QStringLiteral("postgresql");
        arguments.parameters = {m_database, m_sdm->DB->params().server, m_sdm->DB->params().login};
    }
    return arguments;
}

std::unique_ptr<QProcess> FaultTest::startWorker(const QString &operation,
                                                 const QVariantMap &values)
{
    auto worker = std::make_unique<QProcess>();
    // Output and error stay apart, so the SQLite pause line is read from output alone and errors
    // can be reported separately.
    worker->setProcessChannelMode(QProcess::SeparateChannels);
    worker->start(workerPath(), WorkerCommandLine(workerArguments(operation, values)));
    EXPECT_TRUE(worker->waitForStarted()) << worker->errorString().toStdString();
    return worker;
}

QString FaultTest::runWorker(const QString &operation, const QVariantMap &values, int seconds)
{
    auto worker = startWorker(operation, values);
    // A timeout, a crash or a nonzero exit is recorded as a test failure, but whatever the worker
    // printed is still returned.
    EXPECT_TRUE(worker->waitForFinished(seconds * 1000)) << operation.toStdString();
    const QString out = QString::fromUtf8(worker->readAllStandardOutput());
    EXPECT_EQ(worker->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(worker->exitCode(), 0)
        << operation.toStdString() << ": "
        << QString::fromUtf8(worker->readAllStandardError()).toStdString();
    return out;
}

void FaultTest::pauseAt(const QString &table, const QString &condition)
{
    m_pauseTable = table;
    if (backend() == DatabaseBackend::SQLite) {
        exec(QStringLiteral("CREATE TRIGGER FAULT_PAUSE_ROW AFTER INSERT ON %1 WHEN %2 "
                            "BEGIN SELECT FAULT_PAUSE(); END")
                 .arg(table, condition));
        return;
    }
    m_lockHolder = secondConnection(QStringLiteral("pause-lock"));
    // The session lock is taken before the trigger exists, so the first matching insert already
    // finds it held and waits.
    ExecOn(*m_lockHolder, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kPauseLock));
    // pg_advisory_xact_lock on the same key waits for the holder to let go. It is
    // transaction-scoped, so it ends with the worker's transaction.
    exec(QStringLiteral("CREATE OR REPLACE FUNCTION FAULT_PAUSE_ROW() RETURNS TRIGGER "
                        "LANGUAGE plpgsql AS $$ BEGIN IF %1 THEN PERFORM "
                        "pg_advisory_xact_lock(%2); END IF; RETURN NEW; END $$")
             .arg(condition)
             .arg(kPauseLock));
    exec(QStringLiteral("CREATE TRIGGER FAULT_PAUSE_ROW AFTER INSERT ON %1 FOR EACH ROW "
                        "EXECUTE FUNCTION FAULT_PAUSE_ROW()")
             .arg(table));
}

void FaultTest::stopPausing()
{
    if (backend() == DatabaseBackend::SQLite) {
        exec(QStringLiteral("DROP TRIGGER FAULT_PAUSE_ROW"));
    } else {
        exec(QStringLiteral("DROP TRIGGER FAULT_PAUSE_ROW ON ") + m_pauseTable);
        exec(QStringLiteral("DROP FUNCTION FAULT_PAUSE_ROW()"));
        m_lockHolder.reset();
    }
    m_pauseTable.clear();
}

int FaultTest::waitingSession()
{
    // A waiting worker shows up as an ungranted advisory lock on the key. MIN picks one pid, and
    // with no waiter it gives NULL, which reads as 0.
    return ScalarOn(*m_lockHolder,
                    QStringLiteral("SELECT MIN(pid) FROM pg_locks WHERE locktype = 'advisory' "
                                   "AND objid = %1 AND NOT granted")
                        .arg(kPauseLock))
        .toInt();
}

bool FaultTest::waitPaused(QProcess &worker)
{
    const QDeadlineTimer deadline(60 * 1000);
    while (!deadline.hasExpired() && worker.state() == QProcess::Running) {
        if (backend() == DatabaseBackend::SQLite) {
            // Waits for output in 200 ms steps and checks each line read for the pause report.
            worker.waitForReadyRead(200);
            if (worker.canReadLine() && worker.readLine().startsWith("paused"))
                return true;
        } else {
            if (waitingSession() > 0)
                return true;
            QThread::msleep(50);
        }
    }
    ADD_FAILURE() << "the worker did not pause: "
                  << QString::fromUtf8(worker.readAllStandardError()).toStdString();
    return false;
}

void FaultTest::kill(QProcess &worker)
{
    // The blocked session is looked up before the kill, while the worker still waits on the lock;
    // on SQLite there is none, so 0.
    const int session = backend() == DatabaseBackend::PostgreSQL ? waitingSession() : 0;
    worker.kill();
    ASSERT_TRUE(worker.waitForFinished(10 * 1000));
    EXPECT_EQ(worker.exitStatus(), QProcess::CrashExit);
    if (session <= 0)
        return;
    // Ending the client process may not end a backend blocked on the lock at once. So the backend
    // is terminated on the server, and the test waits up to 30 seconds for it to leave
    // pg_stat_activity.
    ExecOn(*m_lockHolder, QStringLiteral("SELECT pg_terminate_backend(?)"), {session});
    const QDeadlineTimer deadline(30 * 1000);
    while (!deadline.hasExpired()
           && ScalarOn(*m_lockHolder,
                       QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"),
                       {session})
                      .toInt()
                  > 0)
        QThread::msleep(50);
}
