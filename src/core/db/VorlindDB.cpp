/*
 * Implements the named connection: it keeps the parameters and a matching SQL dialect, builds the
 * Qt SQL connection for the chosen backend on open, and tracks two pieces of shared state that
 * every step respects. The first is transaction nesting, held in m_transactionDepth and
 * m_rollbackOnly, where only the outermost begin, commit or rollback reaches the database and an
 * inner rollback dooms the whole transaction. The second is one pending reader, which is finished
 * before a transaction step or close. close resets all of it, and open always closes first.
 * RunExclusively and the Transaction guard are built on these methods.
 */
#include "core/db/VorlindDB.h"

#include "core/db/SqlQuery.h"
#include "core/db/SqliteFunctions.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

// The dialect starts as the SQLite one so that dialect() has an object to return before setParams
// is ever called.
TVorlindDB::TVorlindDB(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_dialect(CreateDialect(DatabaseBackend::SQLite))
{
    setObjectName(name);
}

TVorlindDB::~TVorlindDB()
{
    close();
    // The registration is removed only after close, so the name can be registered again later,
    // possibly with another driver.
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

void TVorlindDB::setParams(const ConnectionParams &params)
{
    // The dialect is rebuilt only when the backend changes, so repeated setParams calls with the
    // same backend keep the existing object.
    if (params.backend != m_params.backend || !m_dialect)
        m_dialect = CreateDialect(params.backend);
    m_params = params;
}

QString TVorlindDB::connectionString() const
{
    const QString provider = QStringLiteral("Provider=") + BackendDriver(m_params.backend);
    if (m_params.backend == DatabaseBackend::SQLite) {
        // SQLite needs only the file path; with none the text is empty.
        if (m_params.database.isEmpty())
            return {};
        return provider + QLatin1String(";Data Source=") + m_params.database
               + QLatin1String(";Persist Security Info=False");
    }
    // The server backends give an empty text only when both server and catalogue are empty; the
    // password is never written into this text.
    if (m_params.server.isEmpty() && m_params.database.isEmpty())
        return {};
    return provider + QLatin1String(";User ID=") + m_params.login
           + QLatin1String(";Persist Security Info=False;Initial Catalog=") + m_params.database
           + QLatin1String(";Data Source=") + m_params.server;
}

QString TVorlindDB::defaultDatabase() const
{
    if (m_params.backend == DatabaseBackend::SQLite)
        return QFileInfo(m_params.database).fileName();
    return m_params.database;
}

QString OdbcConnectionString(const ConnectionParams &params)
{
    // Each value has its closing braces doubled and is then wrapped in braces, e.g. "a}b" becomes
    // "{a}}b}", so a value cannot end the field early.
    auto braced = [](QString value) {
        value.replace(QLatin1Char('}'), QLatin1String("}}"));
        return QLatin1Char('{') + value + QLatin1Char('}');
    };
    QString host;
    int port = 0;
    SplitServerName(params.server, &host, &port);
    QString text = QStringLiteral("DRIVER={FreeTDS};SERVER=") + braced(host);
    // A port is written only when the server text carried one, e.g. "db.local,1433" gives
    // SERVER={db.local};PORT=1433.
    if (port > 0)
        text += QStringLiteral(";PORT=%1").arg(port);
    text += QLatin1String(";DATABASE=") + braced(params.database) + QLatin1String(";UID=")
            + braced(params.login);
    // PWD is left out entirely when the password is empty.
    if (!params.password.isEmpty())
        text += QLatin1String(";PWD=") + braced(params.password);
    text += QLatin1String(";TDS_Version=7.3;ClientCharset=UTF-8;");
    return text;
}

void SplitServerName(const QString &server, QString *host, int *port)
{
    *host = server.trimmed();
    *port = 0;
    // The last ':' or ',' is taken as the separator; sep > 0 means a separator in the first
    // position is never read as a port. "srv:5433" gives host "srv" and port 5433, while "srv:abc"
    // stays whole with port 0 because the number does not parse.
    const qsizetype sep = host->lastIndexOf(QRegularExpression(QStringLiteral("[:,]")));
    if (sep > 0) {
        bool ok = false;
        const int value = host->mid(sep + 1).toInt(&ok);
        if (ok) {
            *port = value;
            host->truncate(sep);
        }
    }
}

bool TVorlindDB::open(QString *error)
{
    // Closing first means a reopen always discards the pending reader, the table cache, the
    // applied time-out and the transaction state.
    close();
    // beforeConnect runs before the driver name is read, so any change it makes to the parameters,
    // including the backend, takes effect for this open.
    if (beforeConnect)
        beforeConnect(*this);
    const QString driver = BackendDriver(m_params.backend);
    // A name registered under another driver is dropped so addDatabase can register it again with
    // the right driver.
    if (QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).driverName() != driver)
        QSqlDatabase::removeDatabase(m_name);
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(driver, m_name);
    switch (m_params.backend) {
    case DatabaseBackend::SQLite:
        db.setDatabaseName(m_params.database);
        // The busy time-out is in milliseconds, e.g. connectionTimeout 45 gives
        // QSQLITE_BUSY_TIMEOUT=45000.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(connectionTimeout * 1000));
        break;
    case DatabaseBackend::PostgreSQL: {
        QString host;
        int port = 0;
        SplitServerName(m_params.server, &host, &port);
        db.setHostName(host);
        // -1 leaves the driver's default port in place when the server text named none.
        db.setPort(port > 0 ? port : -1);
        db.setDatabaseName(m_params.database.toLower());
        db.setUserName(m_params.login);
        db.setPassword(m_params.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(connectionTimeout));
        break;
    }
    case DatabaseBackend::SqlServer:
        db.setDatabaseName(OdbcConnectionString(m_params));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(connectionTimeout));
        break;
    }
    // The missing-file check comes before db.open, so SQLite is never asked to open an empty path.
    if (m_params.backend == DatabaseBackend::SQLite && m_params.database.isEmpty()) {
        if (error)
            *error = QStringLiteral("Veritabanı dosyası seçilmedi");
        return false;
    }
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (m_params.backend == DatabaseBackend::SQLite && !configureSqlite(db, error)) {
        db.close();
        return false;
    }
    if (m_params.backend == DatabaseBackend::PostgreSQL) {
        QSqlQuery setup(db);
        setup.exec(QStringLiteral("SET client_min_messages = warning"));
    }
    return true;
}

bool TVorlindDB::configureSqlite(QSqlDatabase &db, QString *error)
{
    if (!RegisterSqliteExtensions(db, error))
        return false;
    QSqlQuery pragma(db);
    for (const char *statement : {"PRAGMA foreign_keys=ON", "PRAGMA journal_mode=WAL",
                                  "PRAGMA synchronous=NORMAL"}) {
        if (!pragma.exec(QString::fromLatin1(statement))) {
            if (error)
                *error = pragma.lastError().text();
            return false;
        }
    }
    return true;
}

bool TVorlindDB::ensureOpen(QString *error)
{
    if (isOpen())
        return true;
    return open(error);
}

pg_conn *PostgresConnectionHandle(const TVorlindDB &db)
{
    // Returns nullptr for other backends and for a closed connection.
    if (db.backend() != DatabaseBackend::PostgreSQL || !db.isOpen())
        return nullptr;
    const QVariant handle = db.database().driver()->handle();
    // (the driver names the type "PGconn*" or by its struct, "pg_conn*")
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0
            && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    // The variant holds a PGconn pointer; data() points at that stored pointer, which is
    // dereferenced here.
    return *static_cast<PGconn *const *>(handle.data());
}

bool TVorlindDB::stillConnected()
{
    // When the state cannot be read (another backend, closed, or no libpq handle), the connection
    // is assumed usable.
    if (m_params.backend != DatabaseBackend::PostgreSQL || !isOpen())
        return true;
    PGconn *connection = PostgresConnectionHandle(*this);
    if (!connection)
        return true;
    // Reads what the server sent meanwhile, such as its notice that it ended the session and
    // then the end of the stream (a second read, when the first took the notice).
    for (int read = 0; read < 2; ++read) {
        // PQconsumeInput returns 1 on success; a non-OK status or a failed read on either pass
        // means the server ended the session.
        if (PQstatus(connection) != CONNECTION_OK || PQconsumeInput(connection) != 1)
            return false;
    }
    return PQstatus(connection) == CONNECTION_OK;
}

void TVorlindDB::applyStatementTimeout(int seconds)
{
    // Nothing is sent for other backends, zero or negative values, or the value already applied,
    // e.g. 90 seconds is sent once as 90000 ms.
    if (m_params.backend != DatabaseBackend::PostgreSQL || seconds <= 0 || seconds == m_appliedTimeout
        || !isOpen())
        return;
    QSqlQuery set(database());
    if (set.exec(QStringLiteral("SET statement_timeout = %1").arg(seconds * 1000)))
        m_appliedTimeout = seconds;
}

void TVorlindDB::setPendingReader(const void *owner, std::function<void(bool)> finish)
{
    // A reader that is still registered is finished (reading its rest) before it is replaced.
    finishPendingReader();
    m_pendingOwner = owner;
    m_pendingFinish = std::move(finish);
}

void TVorlindDB::releasePendingReader(const void *owner)
{
    // Only the owner that registered the reader can release it; calls from any other owner are
    // ignored.
    if (m_pendingOwner != owner)
        return;
    m_pendingOwner = nullptr;
    m_pendingFinish = nullptr;
}

void TVorlindDB::finishPendingReader(bool keepReading)
{
    if (!m_pendingOwner)
        return;
    // The callback is moved out and the state cleared before it runs, so the callback can run
    // statements or register a new reader without calling itself again.
    const std::function<void(bool)> finish = std::move(m_pendingFinish);
    m_pendingOwner = nullptr;
    m_pendingFinish = nullptr;
    if (finish)
        finish(keepReading);
}

void TVorlindDB::close()
{
    // On close the reader is told to stop (false) instead of reading its remaining rows.
    finishPendingReader(false);
    tableInfoCache.clear();
    m_appliedTimeout = 0;
    // Transaction state is reset, so the first begin after a reopen is treated as an outermost
    // one.
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
}

bool TVorlindDB::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase TVorlindDB::database() const
{
    if (!QSqlDatabase::contains(m_name))
        return {};
    return QSqlDatabase::database(m_name, false);
}

bool TVorlindDB::beginTransaction(bool takeWriteLock)
{
    // Only the outermost begin finishes the pending reader, opens the connection and sends BEGIN;
    // inner begins just count.
    if (m_transactionDepth == 0) {
        finishPendingReader();
        if (!ensureOpen())
            return false;
        auto begin = [this, takeWriteLock] {
            // The write lock is taken by a plain BEGIN IMMEDIATE on SQLite; every other case uses
            // the driver's own transaction().
            if (takeWriteLock && m_params.backend == DatabaseBackend::SQLite) {
                // (the driver keeps no state of its own: its COMMIT and ROLLBACK end this one)
                QSqlQuery immediate(database());
                return immediate.exec(QStringLiteral("BEGIN IMMEDIATE"));
            }
            return database().transaction();
        };
        // A connection the server dropped (a restart) fails its BEGIN. Nothing was done in it
        // yet: it is opened again and the transaction begun once more.
        if (!begin() && (answers() || !open() || !begin()))
            return false;
        // Each new outermost transaction starts without a rollback mark.
        m_rollbackOnly = false;
    }
    ++m_transactionDepth;
    return true;
}

bool TVorlindDB::answers()
{
    QSqlQuery probe(database());
    return probe.exec(QStringLiteral("SELECT 1"));
}

bool TVorlindDB::commitTransaction()
{
    if (m_transactionDepth == 0)
        return false;
    // An inner commit only lowers the depth, e.g. from 2 to 1. It returns false when an inner
    // rollback has already doomed the transaction.
    if (--m_transactionDepth > 0)
        return !m_rollbackOnly;
    finishPendingReader();
    QSqlDatabase db = database();
    // The outermost commit of a doomed transaction rolls back instead and reports false.
    if (m_rollbackOnly) {
        db.rollback();
        m_rollbackOnly = false;
        return false;
    }
    return db.commit();
}

void TVorlindDB::rollbackTransaction()
{
    if (m_transactionDepth == 0)
        return;
    if (--m_transactionDepth > 0) {
        // An inner rollback cannot undo part of the work, so it marks the whole transaction for
        // rollback at the outermost commit.
        m_rollbackOnly = true;
        return;
    }
    finishPendingReader();
    database().rollback();
    m_rollbackOnly = false;
}

bool RunExclusively(TVorlindDB &db, const QString &lockName, const std::function<bool()> &work)
{
    // An empty lock text means the dialect has no named lock; the SQLite write lock is then taken
    // by the transaction below.
    const QString lock = db.dialect().acquireLockSql(lockName);
    SqlQuery query(db);
    if (!lock.isEmpty() && !query.exec(lock))
        return false;
    query.finish();
    bool ok = false;
    {
        Transaction transaction(db, true);
        // The && chain skips work when BEGIN failed and skips commit when work returned false; in
        // both cases the guard rolls back when the block ends.
        ok = transaction.ok() && work() && transaction.commit();
    }
    // The named lock is released only after the transaction has ended, and only if the connection
    // is still open.
    if (!lock.isEmpty() && db.isOpen())
        query.exec(db.dialect().releaseLockSql(lockName));
    return ok;
}

Transaction::Transaction(TVorlindDB &db, bool takeWriteLock)
    : m_db(db)
    , m_begun(db.beginTransaction(takeWriteLock))
{}

Transaction::~Transaction()
{
    // The guard rolls back only a transaction it began and did not commit.
    if (m_begun && !m_done)
        m_db.rollbackTransaction();
}

bool Transaction::commit()
{
    if (!m_begun || m_done)
        return false;
    // The guard is marked done before committing, so a failed commit does not also trigger the
    // rollback in the destructor.
    m_done = true;
    return m_db.commitTransaction();
}
