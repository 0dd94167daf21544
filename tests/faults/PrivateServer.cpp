/*
 * Runs a throwaway PostgreSQL cluster for one test binary. start picks the newest server found
 * under /usr/lib/postgresql, makes a temporary directory, runs initdb on it with trust
 * authentication, and then runs pg_ctl start on a random port, trying up to three ports. restart
 * and the destructor go through runPgCtl with the same data directory and log file. When the
 * process runs as root, every program is run as the postgres user through runuser and the
 * directory is handed to that user. m_running is set only by a successful start, and the
 * destructor stops the server only when it is set.
 */
#include "PrivateServer.h"

#include <QCollator>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <pwd.h>
#include <unistd.h>

namespace {

// The newest installed server's programs.
QString serverPrograms()
{
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Numeric collation sorts "9" before "16", so the last entry is the highest version.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), numeric);
    // With no versions the result is empty, which start reports as not installed.
    return versions.isEmpty() ? QString() : root.filePath(versions.last() + QStringLiteral("/bin"));
}

// The server refuses to run as root: it then runs as the system user postgres.
bool asRoot()
{
    return ::geteuid() == 0;
}

bool run(const QString &program, QStringList arguments, QString *error)
{
    QString command = program;
    // As root the command becomes "runuser -u postgres -- program arguments…".
    if (asRoot()) {
        arguments.prepend(program);
        arguments
            = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")}
              + arguments;
        command = QStringLiteral("runuser");
    }
    QProcess process;
    // Channels are merged so that the error text carries everything the program printed.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command, arguments);
    // Failure covers a two-minute timeout, a crash and a non-zero exit code; the error then holds
    // the program, its output and the QProcess error string.
    if (!process.waitForFinished(120 * 1000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        *error = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll())
                 + process.errorString();
        return false;
    }
    return true;
}

} // namespace

PrivateServer::~PrivateServer()
{
    // Errors are ignored because a destructor has no way to report them. The temporary directory
    // is deleted after this body, once the server is stopped.
    if (m_running) {
        QString ignored;
        runPgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")}, &ignored);
    }
}

bool PrivateServer::start(QString *error)
{
    m_bin = serverPrograms();
    if (m_bin.isEmpty()) {
        *error = QStringLiteral("PostgreSQL is not installed");
        return false;
    }
    m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath()
                                            + QStringLiteral("/derevozira-pg-own.XXXXXX"));
    if (!m_dir->isValid()) {
        *error = m_dir->errorString();
        return false;
    }
    // 0755: only the owner writes, while group and others may list and enter the directory.
    QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                             | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                             | QFile::ExeOther);
    if (asRoot()) {
        // The result of chown is not checked; if the hand-over failed, initdb below fails and
        // reports its own message.
        if (const passwd *user = ::getpwnam("postgres"))
            (void)::chown(QFile::encodeName(m_dir->path()).constData(), user->pw_uid, user->pw_gid);
    }
    if (!run(m_bin + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")), QStringLiteral("-U"),
              QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--auth-local=trust"),
              QStringLiteral("--auth-host=trust")},
             error))
        return false;
    // A port below the range the system gives to the client side of connections: thousands of
    // connections of the tests before could otherwise hold the one drawn (while the server
    // starts, or restarts). Another program may still listen there: a new port is drawn then.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        // The port is drawn from 10000 to 19999.
        m_port = 10000 + QRandomGenerator::global()->bounded(10000);
        // The server listens only on loopback and puts its socket in the temporary directory.
        // Syncing to disk is turned off, trading durability for speed.
        const QString options
            = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off "
                             "-c synchronous_commit=off -c full_page_writes=off")
                  .arg(m_port)
                  .arg(m_dir->path());
        // pg_ctl -w returns only once the server accepts connections. A failed attempt leaves its
        // message in error, which the next attempt overwrites.
        m_running = runPgCtl({QStringLiteral("-o"), options, QStringLiteral("start")}, error);
    }
    return m_running;
}

bool PrivateServer::restart(QString *error)
{
    // pg_ctl restart reuses the options of the previous start, so the port and socket directory
    // stay the same.
    return runPgCtl({QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("restart")},
                    error);
}

QString PrivateServer::address() const
{
    // Before start this gives port 0.
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

bool PrivateServer::runPgCtl(const QStringList &arguments, QString *error)
{
    // Every pg_ctl call names the same data directory and log, and waits (-w) for the action to
    // complete.
    return run(m_bin + QStringLiteral("/pg_ctl"),
               QStringList{QStringLiteral("-D"), m_dir->filePath(QStringLiteral("data")),
                           QStringLiteral("-l"), m_dir->filePath(QStringLiteral("server.log")),
                           QStringLiteral("-w")}
                   + arguments,
               error);
}
