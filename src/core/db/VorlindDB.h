#pragma once

#include "core/db/DatabaseBackend.h"
#include "core/db/SqlDialect.h"

#include <QHash>
#include <QObject>
#include <QSqlDatabase>

#include <functional>
#include <memory>

// Where a connection goes. The password lives here in memory only.
struct ConnectionParams
{
    DatabaseBackend backend = DatabaseBackend::SQLite;
    QString server;   // host[:port] (PostgreSQL) or server[\instance] (SQL Server)
    QString login;
    QString password;
    QString database; // catalogue name, or the SQLite file path
};

struct TableInfo;

// A named database connection of the program with the session properties the data set class
// reads. It opens lazily: the first use runs `beforeConnect` (which may change the parameters)
// and connects.
class TVorlindDB : public QObject
{
    Q_OBJECT
public:
    explicit TVorlindDB(const QString &name, QObject *parent = nullptr);
    ~TVorlindDB() override;

    QString eUserCode; // user code + " (" + host + ")" while audit rows are written
    QString eUserLang;
    QString eSUBEID;

    int commandTimeout = 90;    // seconds
    int connectionTimeout = 45; // seconds

    std::function<void(TVorlindDB &)> beforeConnect;

    const QString &name() const { return m_name; }
    void setParams(const ConnectionParams &params);
    const ConnectionParams &params() const { return m_params; }
    DatabaseBackend backend() const { return m_params.backend; }
    const SqlDialect &dialect() const { return *m_dialect; }

    // "Provider=...;User ID=...;Initial Catalog=...;Data Source=..." describing the connection;
    // it never carries the password.
    QString connectionString() const;
    // The catalogue (server backends) or the file name (SQLite); empty when not configured.
    QString defaultDatabase() const;

    bool open(QString *error = nullptr);
    // Opens when closed; true when open afterwards.
    bool ensureOpen(QString *error = nullptr);
    // False when the server is known to have closed the connection (PostgreSQL tells without a
    // round trip, from what arrived on the socket). True when it may still be used.
    bool stillConnected();
    void close();
    bool isOpen() const;
    QSqlDatabase database() const;

    // Transactions nest: only the outermost begin/commit reaches the database. With
    // `takeWriteLock` an SQLite transaction takes the write lock at once (BEGIN IMMEDIATE), so that
    // what it reads before it writes cannot change under it; the server backends need nothing.
    bool beginTransaction(bool takeWriteLock = false);
    bool commitTransaction();
    void rollbackTransaction();
    bool inTransaction() const { return m_transactionDepth > 0; }

    // Applies a statement time-out in seconds where the server supports one (PostgreSQL).
    void applyStatementTimeout(int seconds);

    // Facts about tables read from the catalogue, kept while the connection stays open.
    QHash<QString, std::shared_ptr<const TableInfo>> tableInfoCache;

    // A reader that leaves an unfinished result on the connection (PostgreSQL runs one statement
    // at a time per connection). Before any other statement, transaction step or close, its
    // `finish` runs once: it reads the rest of its rows (keepReading true) or stops (false, when
    // the connection closes).
    void setPendingReader(const void *owner, std::function<void(bool keepReading)> finish);
    void releasePendingReader(const void *owner);
    void finishPendingReader(bool keepReading = true);

private:
    bool configureSqlite(QSqlDatabase &db, QString *error);
    // The server still answers on this connection.
    bool answers();

    QString m_name;
    ConnectionParams m_params;
    std::unique_ptr<SqlDialect> m_dialect;
    int m_transactionDepth = 0;
    bool m_rollbackOnly = false;
    int m_appliedTimeout = 0;
    const void *m_pendingOwner = nullptr;
    std::function<void(bool)> m_pendingFinish;
};

// The libpq connection under an open PostgreSQL connection; nullptr for anything else.
struct pg_conn;
pg_conn *PostgresConnectionHandle(const TVorlindDB &db);

// The ODBC connection text for SQL Server through FreeTDS; every value is brace-escaped.
QString OdbcConnectionString(const ConnectionParams &params);
// Splits "host:port" (or "host,port"); port 0 when none is given.
void SplitServerName(const QString &server, QString *host, int *port);

// Runs `work` in one transaction that no other workstation runs at the same time under the same
// `lockName`: the server's named lock (PostgreSQL, SQL Server), or the write lock of the SQLite
// file taken at the start. Committed when `work` returns true; false when it or the commit
// failed.
bool RunExclusively(TVorlindDB &db, const QString &lockName, const std::function<bool()> &work);

// Commits on commit(), rolls back when left without it.
class Transaction
{
public:
    explicit Transaction(TVorlindDB &db, bool takeWriteLock = false);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool ok() const { return m_begun; }
    bool commit();

private:
    TVorlindDB &m_db;
    bool m_begun = false;
    bool m_done = false;
};
