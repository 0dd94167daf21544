/*
 * Runs statements through a QSqlQuery on a TVorlindDB connection. exec calls runOnce, which calls
 * begin to reset per-statement state and check the connection, then translates the text through
 * the dialect, binds values via BindValue, times the run and feeds the log hooks. Failures pass
 * through recordFailure into m_failure. After a successful SELECT, readColumns fills per-column
 * tables that columnType, isLongTextColumn and value consult; on SQLite these come from the
 * declared column types. The logging switches and hooks are file-level globals.
 */
#include "core/db/SqlQuery.h"

#include "core/Secrets.h"
#include "core/Session.h"
#include "core/db/SqliteFunctions.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlResult>

#include <sqlite3.h>

bool FileStatementLog = false;
bool LongStatementLog = false;
double LongStatementThreshold = 3;

namespace {
// Null until SetStatementLogHooks installs them; runOnce checks each for null before calling it.
StatementLogHook g_fileLogHook = nullptr;
StatementLogHook g_slowLogHook = nullptr;

// Substring match, so DATE, DATETIME and TIMESTAMP all count; a null declared type, as for
// expression columns, does not.
bool isSqliteDateType(const char *declared)
{
    if (!declared)
        return false;
    const QByteArray type = QByteArray(declared).toUpper();
    return type.contains("DATE") || type.contains("TIME");
}

// The column type SQLite's affinity rules give a declared type; unknown when none is declared.
// BIT columns hold 1 / 0 as on the other backends' SMALLINT switches.
QMetaType sqliteDeclaredType(const char *declared)
{
    // The order of the tests matters. DATETIME hits the date test before the INT-like tests, and
    // BIGINT is tested before INT. Anything left, such as DECIMAL(19,4), falls to Double.
    if (!declared || !*declared)
        return {};
    const QByteArray type = QByteArray(declared).toUpper();
    if (type.contains("DATE") || type.contains("TIME"))
        return QMetaType(QMetaType::QDateTime);
    if (type.contains("BIGINT"))
        return QMetaType(QMetaType::LongLong);
    if (type.contains("INT") || type.startsWith("BIT") || type.contains("BOOL"))
        return QMetaType(QMetaType::Int);
    if (type.contains("CHAR") || type.contains("CLOB") || type.contains("TEXT"))
        return QMetaType(QMetaType::QString);
    if (type.contains("BLOB"))
        return QMetaType(QMetaType::QByteArray);
    return QMetaType(QMetaType::Double); // REAL, FLOAT, DOUBLE, NUMERIC, DECIMAL
}
} // namespace

QString LostConnectionText(bool inTransaction)
{
    return inTransaction ? QStringLiteral("Veritabanı bağlantısı koptu, işlem kaydedilmedi")
                         : QStringLiteral("Veritabanı bağlantısı koptu");
}

void SetStatementLogHooks(StatementLogHook fileLog, StatementLogHook slowLog)
{
    g_fileLogHook = fileLog;
    g_slowLogHook = slowLog;
}

QString ScrubSecrets(const QString &text)
{
    QString scrubbed = MaskSecretsInText(text);
    // A password under three characters is left as it is, since replacing so short a string would
    // star out unrelated parts of the text.
    if (LoginPassword.size() < 3)
        return scrubbed;
    return scrubbed.replace(LoginPassword, QLatin1String("***"));
}

QVariant BindValue(const TVorlindDB &db, const QVariant &value)
{
    // Other backends and null values pass through untouched; on SQLite a true bool binds as 1 and
    // false as 0.
    if (db.backend() != DatabaseBackend::SQLite || value.isNull())
        return value;
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return ToSqliteDateText(value.toDate());
    case QMetaType::QDateTime:
        return ToSqliteDateText(value.toDateTime());
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return value;
    }
}

SqlQuery::SqlQuery(TVorlindDB &db)
    : m_db(&db)
{
}

bool SqlQuery::exec(const QString &sql, const QVariantList &binds, const StatementOptions &options)
{
    if (runOnce(sql, binds, options))
        return true;
    // Only a lost connection outside a transaction is retried, and closing first makes the next
    // begin reopen it. m_sent still tells whether the first attempt got past begin, so a write
    // that did is not sent again.
    if (m_failure.kind != SqlErrorKind::LostConnection || m_db->inTransaction())
        return false;
    m_db->close();
    if (m_sent && !IsSelectText(sql))
        return false;
    return runOnce(sql, binds, options);
}

bool SqlQuery::begin(const StatementOptions &options)
{
    // An unfinished result of another reader would be discarded by the driver: read it first.
    m_db->finishPendingReader();
    // All per-statement state is reset first, so failure() and the column lookups never describe
    // the previous statement.
    m_failure = {};
    m_sent = false;
    m_record.clear();
    m_dateColumns.clear();
    m_declaredTypes.clear();
    m_longText.clear();
    QString openError;
    if (!m_db->ensureOpen(&openError)) {
        m_failure = {SqlErrorKind::LostConnection, ScrubSecrets(openError)};
        return false;
    }
    // A connection the server has closed is opened again before anything is sent on it; the
    // work of a transaction is lost with it, and the transaction fails.
    if (!m_db->stillConnected()) {
        bool reopened = false;
        // Inside a transaction no reopen is tried: reopened stays false and the statement fails
        // with the lost-transaction text.
        if (!m_db->inTransaction()) {
            m_db->close();
            reopened = m_db->ensureOpen(&openError);
        }
        if (!reopened) {
            m_failure = {SqlErrorKind::LostConnection,
                         openError.isEmpty() ? LostConnectionText(m_db->inTransaction())
                                             : ScrubSecrets(openError)};
            return false;
        }
    }
    // A positive per-statement time-out wins; zero or a negative value falls back to the
    // connection's commandTimeout.
    m_db->applyStatementTimeout(options.timeoutSeconds > 0 ? options.timeoutSeconds
                                                           : m_db->commandTimeout);
    // A fresh QSqlQuery per statement drops any previous result, and forward-only must be set
    // before exec.
    m_query = QSqlQuery(m_db->database());
    m_query.setForwardOnly(options.forwardOnly);
    return true;
}

bool SqlQuery::runOnce(const QString &sql, const QVariantList &binds,
                       const StatementOptions &options)
{
    if (!begin(options))
        return false;
    const QString text = m_db->dialect().translate(sql);
    if (options.fileLog && FileStatementLog && g_fileLogHook)
        g_fileLogHook(*m_db, text, 0);
    // Marked as sent before exec, so any failure from here on counts as possibly having reached
    // the server, and exec will not resend a write.
    m_sent = true;

    QElapsedTimer timer;
    timer.start();
    bool ok;
    // Without binds the text runs directly; otherwise it is prepared and the values bind
    // positionally in list order.
    if (binds.isEmpty()) {
        ok = m_query.exec(text);
    } else {
        ok = m_query.prepare(text);
        if (ok) {
            for (const QVariant &value : binds)
                m_query.addBindValue(BindValue(*m_db, value));
            ok = m_query.exec();
        }
    }
    // Converts nanoseconds to seconds: 3,500,000,000 ns gives 3.5, which is above the default
    // threshold of 3, so the statement is logged as slow.
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!ok) {
        recordFailure();
        return false;
    }
    // Failed statements never reach this log. Text containing INSERT INTO LOG is skipped, so the
    // slow log's own writes to LOG are not logged again.
    if (options.longLog && LongStatementLog && IsSlowStatement(seconds, LongStatementThreshold)
        && g_slowLogHook && !text.contains(QLatin1String("INSERT INTO LOG")))
        g_slowLogHook(*m_db, text, seconds);
    if (m_query.isSelect())
        readColumns();
    return true;
}

// Unlike exec, this is neither logged, timed nor retried; the connection checks in begin still
// run.
bool SqlQuery::prepare(const QString &sql, const StatementOptions &options)
{
    if (!begin(options))
        return false;
    if (m_query.prepare(m_db->dialect().translate(sql)))
        return true;
    recordFailure();
    return false;
}

bool SqlQuery::execPrepared(const QVariantList &binds)
{
    // Only the failure is reset: begin is not called and columns are not read again. Value i binds
    // to the i-th placeholder.
    m_failure = {};
    for (int i = 0; i < binds.size(); ++i)
        m_query.bindValue(i, BindValue(*m_db, binds.at(i)));
    if (m_query.exec())
        return true;
    recordFailure();
    return false;
}

void SqlQuery::recordFailure()
{
    const QSqlError error = m_query.lastError();
    SqlErrorKind kind = m_db->dialect().classifyError(error);
    // A classifier answer of None still becomes Other, so failed() reports true.
    if (kind == SqlErrorKind::None)
        kind = SqlErrorKind::Other;
    // A database found closed after the error counts as lost, whatever the classifier said.
    if (kind != SqlErrorKind::LostConnection && !m_db->database().isOpen())
        kind = SqlErrorKind::LostConnection;
    // The driver's database text is preferred. A lost connection reads as the user text, then " :
    // ", then that text.
    QString message = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    // The server's own words (English, from a server that is going away) follow the user's.
    if (kind == SqlErrorKind::LostConnection)
        message
            = LostConnectionText(m_db->inTransaction()) + QLatin1String(" : ") + message.trimmed();
    m_failure = {kind, ScrubSecrets(message.trimmed())};
}

void SqlQuery::readColumns()
{
    m_record = m_query.record();
    // Date flags are sized for every backend so value() can index them; the SQLite-only lists stay
    // empty elsewhere.
    m_dateColumns.fill(false, m_record.count());
    m_declaredTypes.clear();
    m_longText.clear();
    if (m_db->backend() != DatabaseBackend::SQLite)
        return;
    const QVariant handle = m_query.result()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return;
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.data());
    if (!statement)
        return;
    m_declaredTypes.resize(m_record.count());
    m_longText.fill(false, m_record.count());
    for (int i = 0; i < m_record.count(); ++i) {
        // Null for expression columns, which then get no date flag, an invalid declared type and
        // no long-text flag.
        const char *declared = sqlite3_column_decltype(statement, i);
        m_dateColumns[i] = isSqliteDateType(declared);
        m_declaredTypes[i] = sqliteDeclaredType(declared);
        const QByteArray type = QByteArray(declared).toUpper();
        m_longText[i] = type.contains("TEXT") || type.contains("CLOB");
    }
}

QString SqlQuery::columnName(int column) const
{
    return m_record.fieldName(column).toUpper();
}

QMetaType SqlQuery::columnType(int column) const
{
    // Checks the date flag first, then a valid declared type, and falls back to the driver's own
    // field type.
    if (column >= 0 && column < m_dateColumns.size() && m_dateColumns.at(column))
        return QMetaType(QMetaType::QDateTime);
    if (column >= 0 && column < m_declaredTypes.size() && m_declaredTypes.at(column).isValid())
        return m_declaredTypes.at(column);
    return m_record.field(column).metaType();
}

bool SqlQuery::isLongTextColumn(int column) const
{
    if (column < 0 || column >= m_record.count())
        return false;
    switch (m_db->backend()) {
    case DatabaseBackend::SQLite:
        return column < m_longText.size() && m_longText.at(column);
    case DatabaseBackend::PostgreSQL:
        return m_record.field(column).typeID() == 25; // text
    case DatabaseBackend::SqlServer: {
        const int type = m_record.field(column).typeID();
        return type == -1 || type == -10; // SQL_LONGVARCHAR, SQL_WLONGVARCHAR
    }
    }
    return false;
}

QVariant SqlQuery::value(int column) const
{
    QVariant v = m_query.value(column);
    // SQLite date columns hold text: a null becomes a null QDateTime, and anything else is parsed
    // by FromSqliteDateText.
    if (column >= 0 && column < m_dateColumns.size() && m_dateColumns.at(column)) {
        if (v.isNull())
            return QVariant(QMetaType(QMetaType::QDateTime));
        return FromSqliteDateText(v.toString());
    }
    // A QDate from another backend widens to a QDateTime at 00:00.
    if (v.metaType().id() == QMetaType::QDate)
        return QDateTime(v.toDate(), QTime(0, 0));
    return v;
}

QVariant SqlQuery::value(const QString &name) const
{
    const int index = m_record.indexOf(name);
    if (index < 0)
        return {};
    return value(index);
}
