/*
 * Gives the program one-call helpers that run SQL on the shared query objects held by FSDM; they
 * differ in which query object they use, whether a timeout applies, and whether a failure is
 * reported, shown, thrown or only put in the status text. Failures are read from
 * SqlQuery::failure(), and a SELECT that lost its connection closes the database. Script files are
 * cut into batches at lines starting with GO, each passed to ExecBatch, which on SQLite bypasses
 * the Qt driver and uses sqlite3_exec. The file also writes the error log, action log and LOG
 * table rows, and InstallStatementLogs hands the file and slow-statement writers to statement
 * logging.
 */
#include "core/db/Statements.h"

#include "core/Audit.h"
#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/WaitCursor.h"
#include "core/settings/Config.h"
#include "core/settings/HostInfo.h"
#include "core/settings/IniFile.h"
#include "core/settings/Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QTextStream>

#include <sqlite3.h>

// The message is kept both as a QString and as the runtime_error text converted by toStdString.
EException::EException(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

void RaiseStop(const QString &text)
{
    // Always throws; an empty text falls back to a fixed stop message.
    throw EException(text.isEmpty() ? QStringLiteral("Program Akışı Durduruldu") : text);
}

bool IsSelectText(const QString &sql)
{
    // True only when an upper-case SELECT starts within the first three characters, e.g. "(SELECT"
    // counts but "select", or a SELECT after a WITH clause, does not.
    const qsizetype at = sql.indexOf(QLatin1String("SELECT"));
    return at >= 0 && at <= 2;
}

namespace {

StatementOptions withTimeout()
{
    StatementOptions options;
    // The timeout is read from the configuration on each call, so a changed setting applies to the
    // next statement.
    options.timeoutSeconds = CommandTimeoutSetting();
    return options;
}

QString queryFailedText(const QString &error)
{
    return TranslateText(QStringLiteral("Query Calismadi")) + QLatin1String(" : ") + error;
}

// A SELECT that failed: a lost connection is closed to reopen on next use; anything else is
// reported.
void reportSelectFailure(const SqlFailure &failure)
{
    if (failure.kind == SqlErrorKind::LostConnection) {
        FSDM->DB->close();
        return;
    }
    ReportError(queryFailedText(failure.text));
}

bool runReported(SqlQuery &query, const QString &sql, const QVariantList &binds,
                 const StatementOptions &options)
{
    WaitCursor cursor;
    if (query.exec(sql, binds, options))
        return true;
    // A failed SELECT goes through reportSelectFailure and then ReportError; for other statements
    // the SQL is appended to the message.
    if (IsSelectText(sql)) {
        reportSelectFailure(query.failure());
        ReportError(query.failure().text);
    } else {
        ReportError(query.failure().text + QLatin1Char(' ') + sql);
    }
    return false;
}

bool runRaising(SqlQuery &query, const QString &sql, const QVariantList &binds,
                const StatementOptions &options)
{
    WaitCursor cursor;
    if (query.exec(sql, binds, options))
        return true;
    // A failed SELECT is only shown as information and returns false; any other failed statement
    // throws, so for those the caller never gets false.
    if (IsSelectText(sql)) {
        Prompts().showInfo(queryFailedText(query.failure().text));
        return false;
    }
    throw EException(query.failure().text);
}

bool existsOn(SqlQuery &query, const QString &sql, const QVariantList &binds, bool quiet)
{
    WaitCursor cursor;
    if (!query.exec(sql, binds, withTimeout())) {
        if (quiet)
            SetStatusText(query.failure().text, 0);
        else
            reportSelectFailure(query.failure());
        return false;
    }
    // A successful query counts as existing only when it returns at least one row; a quiet failure
    // goes to the status text only.
    return query.next();
}

void writeSlowStatement(TVorlindDB &db, const QString &sql, double seconds)
{
    // Secrets are scrubbed and single quotes become double quotes before the text is stored.
    QString content = ScrubSecrets(sql);
    content.replace(QLatin1Char('\''), QLatin1Char('"'));
    const QString insert = QStringLiteral(
        "INSERT INTO LOG (TARIH, SAAT, [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    SqlQuery query(db);
    StatementOptions options;
    // File and long-statement logging are switched off for this insert, so the log row is not
    // itself logged.
    options.fileLog = false;
    options.longLog = false;
    const QDateTime now = CurrentDateTime();
    // TARIH holds the date at midnight and SAAT the time as text; the user code is cut to 15
    // characters and the duration has three decimals, e.g. 4.2 seconds becomes 4.200.
    if (!query.exec(insert,
                    {QDateTime(now.date(), QTime(0, 0)), ShortTimeText(now.time()),
                     db.eUserCode.left(15), QStringLiteral("SQLTEST"), QStringLiteral("UZUNZAMAN"),
                     QStringLiteral("0"),
                     QStringLiteral("Sure (sn): ") + QString::number(seconds, 'f', 3), content},
                    options)) {
        Prompts().showPlain(TranslateText(QStringLiteral("SQL Loga Kaydedilemedi")) + QLatin1String("; ")
                            + insert + QLatin1Char('\n') + query.failure().text);
    }
}

void writeFileStatement(TVorlindDB &, const QString &sql, double)
{
    // The file name carries the program date, so statements of one program day share a file; the
    // duration is not written.
    AppendActionLog(QStringLiteral("SQL") + ShortDateText(ProgramDate()), sql);
}

} // namespace

bool RunSQL(const QString &sql, const QVariantList &binds)
{
    // RunSQL uses q with the timeout and reports errors; RunSQLList below uses qL with default
    // options.
    return runReported(FSDM->q, sql, binds, withTimeout());
}

bool RunSQLList(const QString &sql, const QVariantList &binds)
{
    return runReported(FSDM->qL, sql, binds, {});
}

int ExecSQLCount(const QString &sql, const QVariantList &binds)
{
    WaitCursor cursor;
    // A fresh query on the main connection; on failure the error is reported and 0 returned, the
    // same as when no rows were touched.
    SqlQuery query(*FSDM->DB);
    if (!query.exec(sql, binds, withTimeout())) {
        ReportError(query.failure().text + QLatin1Char(' ') + sql);
        return 0;
    }
    return query.numRowsAffected();
}

bool RunSQLQuiet(const QString &sql, const QVariantList &binds)
{
    WaitCursor cursor;
    // No timeout options here; a failed SELECT is silent and any other failure goes only to the
    // status text.
    if (FSDM->q.exec(sql, binds))
        return true;
    if (!IsSelectText(sql))
        SetStatusText(FSDM->q.failure().text, 0);
    return false;
}

bool RunSQL2(const QString &sql, const QVariantList &binds)
{
    // RunSQL2, RunSQL3 and RunSQL5 differ only in query object and timeout; all throw on a failed
    // statement that is not a SELECT.
    return runRaising(FSDM->q2, sql, binds, withTimeout());
}

bool RunSQL3(const QString &sql, const QVariantList &binds)
{
    return runRaising(FSDM->q3, sql, binds, withTimeout());
}

bool RunSQL5(const QString &sql, const QVariantList &binds)
{
    return runRaising(FSDM->q5, sql, binds, {});
}

bool SQLExists(const QString &sql, const QVariantList &binds)
{
    // SQLExists and SQLExistsQuiet share qRapor; SQLExists2 uses qRapor2.
    return existsOn(FSDM->qRapor, sql, binds, false);
}

bool SQLExists2(const QString &sql, const QVariantList &binds)
{
    return existsOn(FSDM->qRapor2, sql, binds, false);
}

bool SQLExistsQuiet(const QString &sql, const QVariantList &binds)
{
    return existsOn(FSDM->qRapor, sql, binds, true);
}

QString SQLLookup(const QString &sql, const QVariantList &binds)
{
    WaitCursor cursor;
    SqlQuery &query = FSDM->qL;
    if (!query.exec(sql, binds)) {
        ReportError(QStringLiteral("SQLLookup: ") + sql + QLatin1Char(' ') + query.failure().text);
        return {};
    }
    // Only the first column of the first row counts; no row or a NULL value gives an empty string,
    // and finish releases the result so qL can be reused.
    const QString result = query.next() ? query.value(0).toString() : QString();
    query.finish();
    return result;
}

double SQLLookupFloat(const QString &sql, const QVariantList &binds)
{
    WaitCursor cursor;
    SqlQuery &query = FSDM->qL;
    if (!query.exec(sql, binds)) {
        Prompts().showInfo(query.failure().text);
        return 0;
    }
    // No row or a NULL value gives 0, as does a failed query once its message is shown.
    const double result = query.next() && !query.value(0).isNull() ? query.value(0).toDouble() : 0;
    query.finish();
    return result;
}

int SQLLookupInt(const QString &sql, const QVariantList &binds)
{
    WaitCursor cursor;
    SqlQuery &query = FSDM->qL;
    if (!query.exec(sql, binds)) {
        Prompts().showInfo(query.failure().text);
        return 0;
    }
    // A value that does not convert to int also yields 0 through toInt.
    const int result = query.next() && !query.value(0).isNull() ? query.value(0).toInt() : 0;
    query.finish();
    return result;
}

bool ExecBatch(TVorlindDB &connection, const QString &batch, SqlFailure *failure)
{
    // Other backends take the whole batch in one exec call.
    if (connection.backend() != DatabaseBackend::SQLite) {
        SqlQuery query(connection);
        if (query.exec(batch))
            return true;
        if (failure)
            *failure = query.failure();
        return false;
    }
    // QSQLITE runs one statement per call; a batch goes through sqlite3_exec.
    QString error;
    // The connection is opened first because the raw handle is taken straight from the driver; a
    // failed open is reported as a lost connection.
    if (!connection.ensureOpen(&error)) {
        if (failure)
            *failure = {SqlErrorKind::LostConnection, error};
        return false;
    }
    const QVariant handle = connection.database().driver()->handle();
    sqlite3 *raw = *static_cast<sqlite3 *const *>(handle.data());
    char *message = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first error; statements before it
    // have already taken effect.
    const int rc = sqlite3_exec(raw, batch.toUtf8().constData(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return true;
    if (failure) {
        // The extended code is wrapped in a QSqlError as its native code so the dialect's
        // classifyError sorts this failure like one from the Qt driver; without a message the
        // return code stands in as the text.
        const int code = sqlite3_extended_errcode(raw);
        const QString text = message ? QString::fromUtf8(message) : QString::number(rc);
        *failure = {connection.dialect().classifyError(
                        QSqlError(text, text, QSqlError::StatementError, QString::number(code))),
                    text};
    }
    // sqlite3_exec allocated the message; sqlite3_free also accepts a null pointer.
    sqlite3_free(message);
    return false;
}

int RunScriptFile(const QString &fileName, TVorlindDB *connection, bool showErrors,
                  const QList<ScriptReplacement> &replacements, QStringList *errors)
{
    // A null connection means the main database.
    TVorlindDB &db = connection ? *connection : *FSDM->DB;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        const QString text = file.errorString() + QLatin1Char(' ') + fileName;
        if (showErrors)
            Prompts().showPlain(text);
        if (errors)
            errors->append(text);
        // An unreadable file counts as one failure; otherwise the result is the number of batches
        // that failed.
        return 1;
    }
    QTextStream stream(&file);
    int failures = 0;
    QStringList batch;
    auto runBatch = [&] {
        const QString text = batch.join(QLatin1Char('\n'));
        batch.clear();
        // Blank batches, e.g. between two GO lines, are skipped without counting.
        if (text.trimmed().isEmpty())
            return;
        SqlFailure failure;
        if (ExecBatch(db, text, &failure))
            return;
        ++failures;
        if (showErrors)
            Prompts().showPlain(failure.text);
        if (errors)
            errors->append(failure.text + QLatin1String("\n") + text);
    };
    while (!stream.atEnd()) {
        QString line = stream.readLine();
        // Replacements apply to each line before the GO test, so a replacement can create or
        // remove a separator.
        for (const ScriptReplacement &r : replacements)
            line.replace(r.from, r.to);
        // Any line starting with GO, at column one and in upper case, ends a batch and is itself
        // dropped.
        if (line.startsWith(QLatin1String("GO")))
            runBatch();
        else
            batch.append(line);
    }
    // Runs whatever follows the last GO, so a script needs no trailing separator.
    runBatch();
    return failures;
}

void ListTableNames(TVorlindDB *connection, QStringList &list)
{
    // The list is cleared first, so a failed query leaves it empty; names are upper-cased.
    list.clear();
    TVorlindDB &db = connection ? *connection : *FSDM->DB;
    SqlQuery query(db);
    if (!query.exec(db.dialect().listTablesSql()))
        return;
    while (query.next())
        list.append(query.value(0).toString().toUpper());
}

void ReportError(const QString &text)
{
    const QString safe = ScrubSecrets(text);
    // Both switches default to "1": the scrubbed text is shown and logged unless the configuration
    // turns either off.
    if (ReadConfig(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Goster"),
                   QStringLiteral("1"))
        == QLatin1String("1"))
        Prompts().showError(safe);
    if (ReadConfig(QStringLiteral("Error Handling"), QStringLiteral("Error Mesajlarini Kaydet"),
                   QStringLiteral("1"))
        == QLatin1String("1"))
        AppendErrorLog(safe);
}

void AppendErrorLog(const QString &text)
{
    const QString folder = ProgramFolder(QStringLiteral("Errors"));
    const QString path = folder + QLatin1String("ErrorLog.Txt");
    const QDateTime now = CurrentDateTime();
    IniFile log(path);
    const QString user = FSDM ? FSDM->User : QString();
    // The entry is stored with the date, the time and user, and the scrubbed text.
    bool ok = log.load();
    if (ok) {
        log.setValue(ShortDateText(now.date()),
                     ShortTimeText(now.time()) + QLatin1String(" : ") + user, ScrubSecrets(text));
        ok = log.save();
    }
    // If the log cannot be loaded or saved, the file is renamed with the date in front, so the
    // next write starts a new file.
    if (!ok)
        QFile::rename(path, folder + ShortDateText(now.date()) + QLatin1String("ErrorLog.Txt"));
}

void AppendActionLog(const QString &fileName, const QString &text)
{
    QString name = fileName;
    // Slashes become dots and only the part after the last backslash is kept before the name is
    // cleaned, so the log file lands in the Actions folder.
    name.replace(QLatin1Char('/'), QLatin1Char('.'));
    name = CleanFileName(name.section(QLatin1Char('\\'), -1));
    const QString path = ProgramFolder(QStringLiteral("Actions")) + name;
    QFile file(path);
    const bool fresh = !file.exists();
    if (!file.open(QIODevice::Append))
        return;
    QString lines;
    // A new file starts with a [Liste] section header so every following line reads as a key=value
    // entry under it.
    if (fresh)
        lines += QLatin1String("[Liste]\r\n");
    const QString key = DateTimeText(CurrentDateTime()) + QStringLiteral(" (%1)")
                            .arg(QRandomGenerator::global()->bounded(10, 99));
    QString flat = ScrubSecrets(text);
    // Line breaks become spaces so each entry stays on one line.
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString user = FSDM ? FSDM->User : QString();
    lines += key + QLatin1String("= Program : ") + QCoreApplication::applicationFilePath()
             + QStringLiteral(" Kullanıcı : ") + user + QLatin1String(" \"") + flat
             + QLatin1String(" \"\r\n");
    file.write(lines.toUtf8());
}

void WriteLogRow(const QString &table, const QString &recordNo, const QString &operation,
                 const QString &text)
{
    QString content = ScrubSecrets(text);
    // Quotes are removed rather than escaped.
    content.remove(QLatin1Char('\'')).remove(QLatin1Char('"'));
    const QDateTime now = CurrentDateTime();
    QString error;
    if (!InsertLogRow(
            *FSDM->DB,
            QStringLiteral("INSERT INTO LOG (TARIH, SAAT, [USER], ISLEM, [TABLE], "
                           "KAYITNO, DEGISIKLIK) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {QDateTime(now.date(), QTime(0, 0)), ShortTimeText(now.time()),
             FSDM->User.left(5) + QLatin1Char('(') + ComputerName().left(8) + QLatin1Char(')'),
             operation.left(25), table.left(15), recordNo.left(25), content.left(100)},
            &error))
        Prompts().showPlain(error);
}

QString TurkishOrder(const QString &column)
{
    // Without a session or database the bare column is returned, so no Turkish collation is
    // applied.
    return FSDM && FSDM->DB ? FSDM->DB->dialect().turkishOrder(column) : column;
}

QString SQLQuote(const QString &text)
{
    return SqlDialect::stringLiteral(text);
}

QString SQLDate(const QDate &date)
{
    return FSDM->DB->dialect().dateLiteral(date);
}

QString SQLToday()
{
    return SQLDate(ProgramDate());
}

QString SQLTime(const QString &format, const QTime &time)
{
    return FSDM->DB->dialect().timeLiteral(format, time);
}

QString SQLFloat(double value)
{
    return SqlDialect::floatLiteral(value);
}

int CommandTimeoutSetting()
{
    // Seconds, 300 when unset.
    return ReadConfigInt(QStringLiteral("Raporlar"), QStringLiteral("Zaman Asimi Suresi"), 300);
}

void ReadStatementLogSettings()
{
    // Long-statement logging is off unless enabled; the threshold defaults to 3 seconds.
    LongStatementLog = ReadConfigSwitch(QStringLiteral("Sistem"),
                                        QStringLiteral("UZUNSQL Log tutma aktif"), false);
    LongStatementThreshold = ReadConfigInt(QStringLiteral("Sistem"),
                                           QStringLiteral("UZUNSQL logu icin alt limit (3 sn.)"), 3);
}

void InstallStatementLogs()
{
    SetStatementLogHooks(writeFileStatement, writeSlowStatement);
}
