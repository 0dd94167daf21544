// A workstation in a process of its own: connects to the company database it is given, runs one
// operation and reports on stdout. Tests start it, stop it half way with SIGKILL, or run several
// at once.
#include "WorkerOperations.h"
#include "WorkerSession.h"

#include "business/shared/DataModule.h"
#include "core/Formats.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/dataset/BackgroundCount.h"
#include "core/db/VorlindDB.h"
#include "core/settings/ConnectionSettings.h"
#include "core/settings/Paths.h"

#include <QApplication>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <execinfo.h>
#include <unistd.h>

namespace {

// A worker that crashes writes where on stderr, which the test shows, and then dies of the
// same signal.
void writeStackAndDie(int signal)
{
    void *frames[64];
    const int depth = backtrace(frames, 64);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// FAULT_PAUSE(): says "paused" on stdout and waits for the end of the process. A trigger that
// calls it holds the operation in the middle of its transaction (SQLite; the PostgreSQL trigger
// waits for a lock the test holds).
[[noreturn]] void pauseHere(sqlite3_context *, int, sqlite3_value **)
{
    std::fputs("paused\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

bool installPause(TVorlindDB &db, QString *error)
{
    if (db.backend() != DatabaseBackend::SQLite)
        return true;
    if (!db.ensureOpen(error))
        return false;
    const QVariant handle = db.database().driver()->handle();
    sqlite3 *raw = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.data()) : nullptr;
    if (!raw
        || sqlite3_create_function(raw, "FAULT_PAUSE", 0, SQLITE_UTF8, nullptr, pauseHere, nullptr,
                                   nullptr)
               != SQLITE_OK) {
        *error = QStringLiteral("FAULT_PAUSE could not be registered");
        return false;
    }
    return true;
}

void useDatabase(const WorkerArguments &arguments)
{
    SetDataFolder(arguments.home);
    const bool sqlite = arguments.backend == QLatin1String("sqlite");
    Backend = sqlite ? DatabaseBackend::SQLite : DatabaseBackend::PostgreSQL;
    SqlServerMode = !sqlite;
    if (!sqlite) {
        ServerName = arguments.parameters.value(1);
        LoginName = arguments.parameters.value(2);
    }
    SetCommandLineParameters(arguments.parameters, Backend);
}

int fail(const QString &error)
{
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE})
        std::signal(signal, writeStackAndDie);
    QApplication app(argc, argv);
    WorkerArguments arguments;
    QString error;
    if (!ParseWorkerArguments(QCoreApplication::arguments(), &arguments, &error))
        return fail(error);
    useDatabase(arguments);
    WorkerPrompts prompts;
    TFSDM sdm;
    if (!sdm.initialize(&error))
        return fail(QStringLiteral("connect: ") + error);
    TFDM fdm;
    UserLevel = 9;
    sdm.UserG = QStringLiteral("YONETIM");
    sdm.UserID = 7;
    sdm.User = QStringLiteral("ali");
    sdm.DB->eUserCode = QStringLiteral("ali (istasyon)");
    const QVariantMap &values = arguments.values;
    if (values.contains(QStringLiteral("today")))
        SetProgramDateOverride(values.value(QStringLiteral("today")).toDate());
    if (!installPause(*sdm.DB, &error))
        return fail(error);

    const QString &op = arguments.operation;
    bool done = false;
    if (op == QLatin1String("transfer")) {
        done = RunPlanTransfer(*sdm.DB, values, &error);
    } else if (op == QLatin1String("invoice")) {
        done = RunInvoiceSave(values, prompts, &error);
    } else if (op == QLatin1String("payment")) {
        done = RunPayment(*sdm.DB, values, &error);
    } else if (op == QLatin1String("station")) {
        const StationTotals totals = RunStation(*sdm.DB, values, prompts);
        for (const QString &failure : totals.failures)
            std::fprintf(stderr, "%s\n", qPrintable(failure));
        std::printf("totals %s\n", qPrintable(totals.text()));
        done = true;
    } else if (op == QLatin1String("endWhileCounting")) {
        // A list counted in the background when the program ends: a count of `rows` rows
        // that is still running then.
        const RecordCountStatement slow{
            QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N "
                           "WHERE I < %1) SELECT COUNT(*) FROM N")
                .arg(values.value(QStringLiteral("rows")).toInt()),
            {},
            -1};
        CountInBackground(sdm.DB->params(), slow, &app, [](int) {});
        QThread::msleep(200);
        done = true;
    } else {
        error = QStringLiteral("unknown operation ") + op;
    }
    if (!done)
        return fail(error);
    std::puts("done");
    return 0;
}
