#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariantList>

#include <stdexcept>

class TVorlindDB;
struct SqlFailure;

// The program's own exception: a validation stopped an operation; its text is shown to the user.
class EException : public std::runtime_error
{
public:
    explicit EException(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Stops the current operation with a message ("Program Akışı Durduruldu" when empty).
[[noreturn]] void RaiseStop(const QString &text = QString());

// A text is a SELECT when "SELECT" (upper case) first occurs at its first three characters.
bool IsSelectText(const QString &sql);

// Statement helpers on the shared connection. Values from users or data go in `binds` as "?"
// placeholders; composed texts use the literal writers below. A SELECT leaves its rows on the
// helper's shared query object of FSDM (q for RunSQL, qL for RunSQLList...).
bool RunSQL(const QString &sql, const QVariantList &binds = {});
bool RunSQLList(const QString &sql, const QVariantList &binds = {});
int ExecSQLCount(const QString &sql, const QVariantList &binds = {});
bool RunSQLQuiet(const QString &sql, const QVariantList &binds = {});
// As RunSQL, but a failing statement (not a SELECT) raises EException to the caller.
bool RunSQL2(const QString &sql, const QVariantList &binds = {});
bool RunSQL3(const QString &sql, const QVariantList &binds = {});
bool RunSQL5(const QString &sql, const QVariantList &binds = {});
bool SQLExists(const QString &sql, const QVariantList &binds = {});
bool SQLExists2(const QString &sql, const QVariantList &binds = {});
bool SQLExistsQuiet(const QString &sql, const QVariantList &binds = {});
QString SQLLookup(const QString &sql, const QVariantList &binds = {});
double SQLLookupFloat(const QString &sql, const QVariantList &binds = {});
int SQLLookupInt(const QString &sql, const QVariantList &binds = {});

// Runs a script of batches ended by lines that begin with "GO"; lines after the last "GO" form
// a last batch and run too. `replacements` change words before batches are built.
// Returns the number of failed batches.
struct ScriptReplacement
{
    QString from;
    QString to;
};
int RunScriptFile(const QString &fileName, TVorlindDB *connection, bool showErrors,
                  const QList<ScriptReplacement> &replacements = {},
                  QStringList *errors = nullptr);
// Runs one batch (several statements are allowed) on the connection.
bool ExecBatch(TVorlindDB &connection, const QString &batch, SqlFailure *failure);

void ListTableNames(TVorlindDB *connection, QStringList &list);

// Shows and/or records an error as the "Error Handling" switches say.
void ReportError(const QString &text);
void AppendErrorLog(const QString &text);
// Appends a line to the day's file of the "Actions" folder.
void AppendActionLog(const QString &fileName, const QString &text);
// An audit row written by the program (not by a data set); inside a transaction its failure is
// shown but never aborts the transaction.
void WriteLogRow(const QString &table, const QString &recordNo, const QString &operation,
                 const QString &text);

// A column of a short fixed list ordered the Turkish way on the shared connection's backend.
QString TurkishOrder(const QString &column);

// Literal writers for the few texts that stay composed.
QString SQLQuote(const QString &text);
QString SQLDate(const QDate &date);
QString SQLToday();
QString SQLTime(const QString &format, const QTime &time);
QString SQLFloat(double value);

// Reads the statement log switches and the command time-out from the configuration.
void ReadStatementLogSettings();
int CommandTimeoutSetting();
// Installs the slow-statement and file-log writers.
void InstallStatementLogs();
