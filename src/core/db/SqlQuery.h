#pragma once

#include "core/db/SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <QVariantList>

class TVorlindDB;

// How a statement failed: the driver's text (never with a password) and its kind.
struct SqlFailure
{
    SqlErrorKind kind = SqlErrorKind::None;
    QString text;
    bool failed() const { return kind != SqlErrorKind::None; }
};

struct StatementOptions
{
    int timeoutSeconds = 0; // 0: the connection's command time-out
    bool forwardOnly = true;
    bool fileLog = true; // written to the statement file log while that log is on
    bool longLog = true; // measured for the slow-statement log
};

// The one place where every statement runs: translated to the dialect, values bound (dates
// in the dialect's form), timed, written to the statement logs, its error classified by the
// driver's code. A connection found lost is closed, so that the next use reconnects. Outside a
// transaction the statement is then tried once more when it never reached the server, or when
// it only reads: a write that may have reached the server is never sent twice.
class SqlQuery
{
public:
    explicit SqlQuery(TVorlindDB &db);

    TVorlindDB &connection() const { return *m_db; }

    bool exec(const QString &sql, const QVariantList &binds = {},
              const StatementOptions &options = {});

    // A statement prepared once and run many times with new values (bulk copies).
    bool prepare(const QString &sql, const StatementOptions &options = {});
    bool execPrepared(const QVariantList &binds);

    bool isActive() const { return m_query.isActive(); }
    bool isSelect() const { return m_query.isSelect(); }
    bool next() { return m_query.next(); }
    bool first() { return m_query.first(); }
    bool seek(int row) { return m_query.seek(row); }
    int at() const { return m_query.at(); }
    void finish() { m_query.finish(); }
    int numRowsAffected() const { return m_query.numRowsAffected(); }
    QVariant lastInsertId() const { return m_query.lastInsertId(); }

    int columnCount() const { return m_record.count(); }
    // Column names in upper case on every backend.
    QString columnName(int column) const;
    int columnIndex(const QString &name) const { return m_record.indexOf(name); }
    // Column types as the program sees them: SQLite columns by their declared type, dates
    // as QDateTime.
    QMetaType columnType(int column) const;
    // True for long text columns (TEXT, NTEXT, CLOB) as opposed to sized ones.
    bool isLongTextColumn(int column) const;
    QVariant value(int column) const;
    QVariant value(const QString &name) const;

    const SqlFailure &failure() const { return m_failure; }
    QSqlQuery &raw() { return m_query; }

private:
    // Clears the last result and failure, opens the connection and starts a new statement.
    bool begin(const StatementOptions &options);
    bool runOnce(const QString &sql, const QVariantList &binds, const StatementOptions &options);
    void readColumns();
    void recordFailure();

    TVorlindDB *m_db;
    QSqlQuery m_query;
    QSqlRecord m_record;
    QList<bool> m_dateColumns;
    QList<QMetaType> m_declaredTypes; // SQLite: the type each column was declared with
    QList<bool> m_longText;           // SQLite: declared TEXT or CLOB
    SqlFailure m_failure;
    bool m_sent = false; // the last statement was handed to the server
};

// What a user is told when the connection was lost under a statement: inside a transaction,
// that its work was not saved (the server rolls it back).
QString LostConnectionText(bool inTransaction);

// A value as the driver wants it bound (SQLite takes dates as text).
QVariant BindValue(const TVorlindDB &db, const QVariant &value);
// Removes the connection password and the secrets of Secrets.h from a text that goes to a user
// or a log.
QString ScrubSecrets(const QString &text);

// Statement logging switches (session): the statement file log, and the slow-statement log
// with its threshold in seconds.
extern bool FileStatementLog;
extern bool LongStatementLog;
extern double LongStatementThreshold;
// A statement is slow when it took longer than the threshold; exactly the threshold is not.
inline bool IsSlowStatement(double seconds, double threshold)
{
    return seconds > threshold;
}
// Hooks the logs install: writing a statement to the file log, and a slow statement to LOG.
using StatementLogHook = void (*)(TVorlindDB &db, const QString &sql, double seconds);
void SetStatementLogHooks(StatementLogHook fileLog, StatementLogHook slowLog);
