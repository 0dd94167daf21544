/*
 * Creates company databases and carries out the version upgrade, which moves a company's rows into
 * a freshly scripted database. The upgrade creates the new database through
 * CreateDatabaseFromScript, closes the program's connection, copies the tables over two dedicated
 * connections, then points the settings and the main connection at the new database. Each table is
 * emptied and refilled row by row in one transaction, with referenced tables first, and on failure
 * the user may retry, go on or stop.
 */
#include "core/schema/CompanyDatabase.h"

#include "core/settings/ConnectionSettings.h"
#include "core/schema/DatabaseCreation.h"
#include "core/settings/DatabaseIni.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/SessionStatus.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/Translate.h"
#include "core/db/VorlindDB.h"

#include <QHash>
#include <QSet>

#include <functional>

namespace {

const QString kCodeHint = QStringLiteral("Boşluk veya Noktalama İşareti Olmamalıdır");

// First column of every row, trimmed and upper-cased; a statement that fails yields an empty list,
// not an error.
QStringList rowsOf(TVorlindDB &db, const QString &sql)
{
    QStringList values;
    SqlQuery query(db);
    if (query.exec(sql)) {
        while (query.next())
            values.append(query.value(0).toString().trimmed().toUpper());
    }
    return values;
}

QStringList columnsOf(TVorlindDB &db, const QString &table)
{
    QStringList columns;
    SqlQuery query(db);
    // WHERE 1 = 0 returns no rows, so only the result's column names are read; a missing table
    // gives an empty list.
    if (query.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0")
                       .arg(db.dialect().quoteIdentifier(table)))) {
        for (int i = 0; i < query.columnCount(); ++i)
            columns.append(query.columnName(i));
    }
    return columns;
}

// Parents first; otherwise the source's order.
QStringList copyOrder(TVorlindDB &target, const QStringList &tables)
{
    // Depth-first placement: a table is appended only after every parent that is itself in the
    // list. For tables [ORDERS, CUSTOMER] where ORDERS refers to CUSTOMER, placing ORDERS first
    // places CUSTOMER, giving [CUSTOMER, ORDERS].
    QStringList ordered;
    QSet<QString> placed;
    QHash<QString, QStringList> parents;
    for (const QString &table : tables)
        parents[table] = rowsOf(target, target.dialect().referencedTablesSql(table));
    const std::function<void(const QString &, QSet<QString> &)> place
        = [&](const QString &table, QSet<QString> &visiting) {
              // A table met again while still being visited is part of a cycle or refers to
              // itself; it is skipped, so recursion always ends and a cycle keeps the order it was
              // entered in.
              if (placed.contains(table) || visiting.contains(table))
                  return;
              visiting.insert(table);
              for (const QString &parent : parents.value(table)) {
                  if (parents.contains(parent))
                      place(parent, visiting);
              }
              placed.insert(table);
              ordered.append(table);
          };
    for (const QString &table : tables) {
        QSet<QString> visiting;
        place(table, visiting);
    }
    return ordered;
}

// One table in one transaction: the target's own rows go, the source's rows come.
bool copyTable(TVorlindDB &source, TVorlindDB &target, const QString &table, QString *error,
               QString *statement)
{
    const SqlDialect &dialect = target.dialect();
    const QStringList sourceColumns = columnsOf(source, table);
    QStringList columns;
    // Columns keep the target's order and are taken only when the source has them too and the name
    // is a plain identifier, so each can be quoted into the statements.
    for (const QString &column : columnsOf(target, table)) {
        if (sourceColumns.contains(column) && SqlDialect::isPlainIdentifier(column))
            columns.append(column);
    }
    // With no shared column the table is left untouched, its rows included, and counts as copied.
    if (columns.isEmpty())
        return true;
    QStringList quoted;
    for (const QString &column : columns)
        quoted.append(dialect.quoteIdentifier(column));
    const QString name = dialect.quoteIdentifier(table);
    const QString select
        = QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(QLatin1Char(',')), name);
    // An empty statement tells CopyDatabaseTables the failure came before the copy proper
    // (transaction, DELETE, identity preparation or reading the source); it stays empty until the
    // source SELECT has succeeded.
    statement->clear();
    // Identity columns are looked up on the target; the dialect's before and after statements run
    // only when there are any.
    const QStringList identities = rowsOf(target, dialect.identityColumnsSql(table));

    // The DELETE and every insert run on the target inside this transaction, which is committed
    // only at the end.
    Transaction transaction(target);
    SqlQuery read(source);
    SqlQuery write(target);
    auto fail = [&](const SqlFailure &failure) {
        *error = failure.text;
        return false;
    };
    if (!transaction.ok())
        return fail({SqlErrorKind::LostConnection, QStringLiteral("transaction")});
    if (!write.exec(QStringLiteral("DELETE FROM ") + name))
        return fail(write.failure());
    if (!identities.isEmpty()) {
        for (const QString &sql : dialect.beforeIdentityCopySql(table)) {
            if (!write.exec(sql))
                return fail(write.failure());
        }
    }
    if (!read.exec(select))
        return fail(read.failure());
    // From here a failure is one of the copy itself, which may be tried again.
    *statement
        = QStringLiteral("INSERT INTO %1 (%2) %3").arg(name, quoted.join(QLatin1Char(',')), select);
    // The INSERT ... SELECT text is never executed; it serves the retry question. Rows go through
    // the prepared statement, one placeholder per column, e.g. three columns give VALUES (?,?,?).
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks.append(QStringLiteral("?"));
    if (!write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(name, quoted.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
        return fail(write.failure());
    QVariantList values;
    while (read.next()) {
        values.clear();
        for (int i = 0; i < columns.size(); ++i)
            values.append(read.value(i));
        if (!write.execPrepared(values))
            return fail(write.failure());
    }
    SqlQuery after(target);
    for (const QString &column : identities) {
        for (const QString &sql : dialect.afterIdentityCopySql(table, column)) {
            if (!after.exec(sql))
                return fail(after.failure());
        }
    }
    if (!transaction.commit())
        return fail({SqlErrorKind::Other, TranslateText(QStringLiteral("Aktarım kaydedilemedi."))});
    return true;
}

// Makes the company the database opened at start: the file path under DB/ for SQLite, the database
// name for the server backends; write errors are not checked here.
void writeDefaultDatabase(const QString &code)
{
    if (Backend == DatabaseBackend::SQLite)
        WriteDatabaseIni(ProgramName, QStringLiteral("Veri Tabanı Dosyası"),
                         QStringLiteral("DB/") + code + QLatin1String(".db"));
    else
        WriteDatabaseIni(ServerParamsSection, QStringLiteral("Database Name"), code);
}

bool askCode(const QString &prompt, QString *code)
{
    // Cancelling the prompt or entering only blanks ends with false and no message.
    if (!Prompts().askText(TranslateText(prompt), TranslateText(kCodeHint), code, false))
        return false;
    *code = code->trimmed();
    if (code->isEmpty())
        return false;
    if (!IsValidCompanyCode(*code)) {
        // An invalid code is passed to CreateDatabaseFromScript only to obtain its message: that
        // function rejects the code before touching any database.
        QString error;
        CreateDatabaseFromScript(*code, QString(), &error);
        Prompts().showWarning(error);
        return false;
    }
    return true;
}

bool upgrade()
{
    // Declining any confirmation ends the upgrade with false at that point.
    if (!Prompts().askConfirm(
            QStringLiteral("Versiyon Yükseltmek İçin Yeni DBScript.sql dosyası DB "
                           "dizinine kopyalanmış olmalıdır,Emin misiniz ? ")))
        return false;
    QString code;
    if (!askCode(QStringLiteral("Yeni Versiyon İçin Yaratılacak Şirket Kodu"), &code))
        return false;
    // Copying into a database that has data of its own would mix two companies.
    if (DatabaseExistsOnServer(code)) {
        Prompts().showWarning(code
                              + TranslateText(QStringLiteral(" isimli veritabanı zaten var; "
                                                             "başka bir şirket kodu giriniz.")));
        return false;
    }
    QString error;
    if (!CreateDatabaseFromScript(code, QString(), &error)) {
        Prompts().showError(error);
        return false;
    }
    if (!Prompts().askConfirm(
            QStringLiteral("Yeni Şirket Yaratıldı, Eski veriler düzenlenerek yeni "
                           "şirkete aktarılacaktır.")))
        return false;
    // The current parameters are kept before DB closes; the source reuses them and the target
    // swaps only the database, a file path on SQLite.
    const ConnectionParams current = FSDM->DB->params();
    FSDM->DB->close();
    TableCopyResult copied;
    {
        // Both copy connections exist only inside this block, so they are gone before the main
        // connection is pointed at the new database.
        TVorlindDB source(QStringLiteral("DBS"));
        source.setParams(current);
        source.commandTimeout = 600;
        source.connectionTimeout = 150;
        TVorlindDB target(QStringLiteral("DBD"));
        ConnectionParams next = current;
        next.database = Backend == DatabaseBackend::SQLite ? CompanyDatabaseFile(code) : code;
        target.setParams(next);
        target.commandTimeout = 3600;
        copied = CopyDatabaseTables(source, target);
    }
    if (!Prompts().askConfirm(
            QStringLiteral("Veriler Yeni Şirkete Aktarıldı, Yeni şirket açılıştaki "
                           "genel şirket yapılacaktır..")))
        return false;
    // The default entry, the session's DatabaseName, DB's connection string and the re-read
    // settings must all name the new database before DB is opened again.
    writeDefaultDatabase(code);
    DatabaseName = Backend == DatabaseBackend::SQLite ? CompanyDatabaseFile(code) : code;
    BuildConnectionString(*FSDM->DB, DatabaseName);
    SetStatusText(QString(), 0);
    ReadDatabaseSettings();
    QString openError;
    if (!FSDM->DB->ensureOpen(&openError)) {
        Prompts().showError(TranslateText(QStringLiteral("Yeni şirket açılamadı"))
                            + QStringLiteral(" : ") + openError);
        return false;
    }
    // Tables the new database lacks do not make the upgrade fail; they are listed after either
    // closing message.
    QString skipped;
    if (!copied.notInTarget.isEmpty())
        skipped = QLatin1Char('\n')
                  + TranslateText(QStringLiteral("Yeni veritabanında olmadığı için aktarılmayan "
                                                 "tablolar: "))
                  + copied.notInTarget.join(QStringLiteral(", "));
    if (copied.failed.isEmpty()) {
        Prompts().showInfo(QStringLiteral("Versiyon Yenileme Basariyla Tamamlanmstir !") + skipped);
        return true;
    }
    Prompts().showWarning(TranslateText(QStringLiteral("Versiyon yenilendi, ancak bazı tabloların "
                                                       "kayıtları yeni şirkete aktarılamadı: "))
                          + copied.failed.join(QStringLiteral(", ")) + skipped);
    return true;
}

} // namespace

bool CreateCompanyDatabase(QString code)
{
    if (code.isEmpty()) {
        if (!askCode(QStringLiteral("Şirket Kodunu Giriniz"), &code))
            return false;
    }
    code = code.trimmed();
    if (code.isEmpty())
        return false;
    // An existing database counts as success at once, without questions and without re-reading the
    // settings.
    if (DatabaseExistsOnServer(code))
        return true;
    QString error;
    // A failed script is reported but not final: success is judged below by whether the database
    // exists.
    if (!CreateDatabaseFromScript(code, QString(), &error)) {
        SetStatusText(QStringLiteral("Error. Command : ") + error, 0);
        Prompts().showError(error);
    }
    const bool created = DatabaseExistsOnServer(code);
    if (created && code != StarterDatabaseName && !code.contains(QLatin1String("DEMO"))) {
        if (Prompts().askConfirm(
                QStringLiteral("Bu veritabanının açılışta otomatik olarak gelmesini "
                               "ister misiniz.?")))
            writeDefaultDatabase(code);
        Prompts().showInfo(
            code + TranslateText(QStringLiteral(" isimli veritabanı başarı ile yaratıldı.")));
    }
    ReadDatabaseSettings();
    return created;
}

TableCopyResult CopyDatabaseTables(TVorlindDB &source, TVorlindDB &target)
{
    TableCopyResult result;
    QStringList sourceTables;
    QStringList targetTables;
    ListTableNames(&source, sourceTables);
    ListTableNames(&target, targetTables);
    QStringList shared;
    // Only tables present in both databases with plain-identifier names are copied; every other
    // source table, unsafe names included, is reported as not in the target.
    for (const QString &table : sourceTables) {
        if (targetTables.contains(table) && SqlDialect::isPlainIdentifier(table))
            shared.append(table);
        else
            result.notInTarget.append(table);
    }
    for (const QString &table : copyOrder(target, shared)) {
        SetStatusText(table + QLatin1String(" > ") + table, 0);
        QString error;
        QString statement;
        if (copyTable(source, target, table, &error, &statement))
            continue;
        // With no statement the failure came before the copy itself, so no retry is offered: Yes
        // goes on with the next table, any other answer stops.
        if (statement.isEmpty()) {
            if (Prompts().askYesNoCancel(
                    table
                    + TranslateText(QStringLiteral(" tablosu aktarılamadı.Devam Edilsin mi ?"))
                    + QLatin1Char('\n') + error)
                != UserPrompts::Answer::Yes)
                RaiseStop(TranslateText(
                    QStringLiteral("Aktarım işlemi kullanıcı tarafından durduruldu.")));
            result.failed.append(table);
            continue;
        }
        // A failure during the copy allows one retry; No or Cancel, or declining to stop after a
        // second failure, records the table as failed and moves on.
        const UserPrompts::Answer retry = Prompts().askYesNoCancel(
            TranslateText(QStringLiteral("Hata :")) + error + QLatin1Char('\r')
            + QStringLiteral("SQL: ") + statement + QLatin1Char('\r')
            + TranslateText(QStringLiteral("Tekrar Denensin mi ?")));
        if (retry == UserPrompts::Answer::Yes
            && copyTable(source, target, table, &error, &statement))
            continue;
        if (retry == UserPrompts::Answer::Yes
            && Prompts().askYesNoCancel(
                   TranslateText(QStringLiteral("Yine Hata Oluştu; Durdurulsun mu ?"))
                   + QLatin1Char('\r') + TranslateText(QStringLiteral(" Hata: ")) + error)
                   == UserPrompts::Answer::Yes)
            RaiseStop(TranslateText(QStringLiteral("Aktarım Durduruldu")));
        result.failed.append(table);
    }
    return result;
}

// The session status line is refreshed on both paths, and an EException from a stop is passed on
// after that.
bool UpgradeVersion()
{
    bool done = false;
    try {
        done = upgrade();
    } catch (const EException &) {
        ShowSessionStatus();
        throw;
    }
    ShowSessionStatus();
    return done;
}
