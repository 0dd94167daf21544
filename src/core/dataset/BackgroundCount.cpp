#include "core/dataset/BackgroundCount.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSqlDatabase>
#include <QThreadPool>

#include <atomic>

namespace {

int countRows(const ConnectionParams &params, const RecordCountStatement &statement)
{
    static std::atomic<int> serial{0};
    TVorlindDB db(QStringLiteral("count-%1").arg(++serial));
    db.setParams(params);
    // (the logs belong to the main thread's connections)
    StatementOptions options;
    options.fileLog = false;
    options.longLog = false;
    const int count = RunRecordCount(db, statement, options);
    db.close();
    return count;
}

void waitForCounts()
{
    QThreadPool::globalInstance()->waitForDone();
}

// Qt's SQL module closes every connection, the counts' own too, in a routine it runs when the
// application object goes, before that waits for the thread pool. A count still running then
// would use a connection taken from under it. The counts are waited for in a routine added
// after the SQL module's (asking for the drivers adds that one), so it runs first.
void waitForCountsAtExit()
{
    static const bool added = [] {
        QSqlDatabase::drivers();
        qAddPostRoutine(waitForCounts);
        return true;
    }();
    Q_UNUSED(added)
}

} // namespace

void CountInBackground(const ConnectionParams &params, const RecordCountStatement &statement,
                       QObject *receiver, std::function<void(int)> done)
{
    waitForCountsAtExit();
    QThreadPool::globalInstance()->start(
        [params, statement, guard = QPointer<QObject>(receiver), done = std::move(done)] {
            const int count = countRows(params, statement);
            if (QCoreApplication *app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app,
                    [guard, done, count] {
                        if (guard)
                            done(count);
                    },
                    Qt::QueuedConnection);
        });
}
