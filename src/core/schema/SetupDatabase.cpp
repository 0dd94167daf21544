/*
 * Creates or completes the setup database that holds the translation tables. EnsureSetupDatabase
 * first strips the Turkish collation from an existing SQLite setup file. It then checks
 * completeness: the file or server database must exist and must hold LANGSENTD. When incomplete,
 * it takes one of three paths: a SQLite file built under a private name and renamed, a server
 * database created under a lock on the maintenance database, or an existing SQLite file filled in
 * place. The creating paths fill through fillSetupDatabase, which runs the table statements, the
 * shipped sentence script and the counter reset, in that order.
 */
#include "core/schema/SetupDatabase.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "core/schema/TurkishOrderSchema.h"
#include "core/settings/ConnectionSettings.h"
#include "core/settings/Paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// LANGSENTD is the last table SetupTablesSql creates, so its presence is taken as the mark of a
// filled database; a failed catalogue query counts as missing.
bool setupTablesExist(TVorlindDB &db)
{
    SqlQuery query(db);
    return query.exec(db.dialect().tableExistsSql(QStringLiteral("LANGSENTD"))) && query.next();
}

// The file or server database is checked first, so the setup connection is only asked about tables
// once there is a database behind it.
bool setupComplete()
{
    if (Backend == DatabaseBackend::SQLite) {
        if (!QFileInfo::exists(SetupDatabaseName()))
            return false;
    } else if (!DatabaseExistsOnServer(SetupDatabaseCode)) {
        return false;
    }
    return setupTablesExist(*FSDM->DBSetup);
}

// Tables, languages, shipped sentences and the counter on a reachable setup database.
void fillSetupDatabase(TVorlindDB &db)
{
    // Each statement gets its own query; a failure is shown with its SQL text and the loop goes
    // on, so one bad table does not stop the later ones.
    for (const QString &sql : SetupTablesSql(db.dialect())) {
        SqlQuery query(db);
        if (!query.exec(sql))
            Prompts().showError(query.failure().text + QLatin1Char('\n') + sql);
    }
    // The script's name is matched without regard to case; when no such file exists, the database
    // keeps only its tables and languages.
    const QString script = FindFileIgnoringCase(ProgramFolder(QStringLiteral("LANG")),
                                                QStringLiteral("LANGSENT.sql"));
    if (QFileInfo::exists(script))
        RunScriptFile(script, &db, false);
    // Failures are ignored here. The three statements leave one SAYACLAR row for LANGSENT, set to
    // the highest loaded id + 10; for example, a highest id of 4200 gives 4210.
    for (const QString &sql : SentenceCounterResetSql()) {
        SqlQuery query(db);
        query.exec(sql);
    }
}

// SQLite: the file is built under a private name and renamed when complete, so a second
// program starting at the same moment never opens a half-made file.
bool createSqliteSetup()
{
    const QString file = SetupDatabaseName();
    const QString building
        = file + QStringLiteral(".%1.building").arg(QCoreApplication::applicationPid());
    QFile::remove(building);
    {
        // The block ends the connection before its file is renamed.
        TVorlindDB db(QStringLiteral("setup-building"));
        db.setParams({DatabaseBackend::SQLite, {}, {}, {}, building});
        QString error;
        if (!db.open(&error)) {
            Prompts().showError(QStringLiteral("Can not create MORVASETUP Database. ") + error);
            return false;
        }
        fillSetupDatabase(db);
        db.close();
    }
    // The side files of the private file are removed, so none stays behind once it is renamed.
    QFile::remove(building + QLatin1String("-wal"));
    QFile::remove(building + QLatin1String("-shm"));
    // QFile::rename does not overwrite, so it fails when the file already exists; the result is
    // whether the file now exists, so losing that race still counts as success.
    if (!QFile::rename(building, file))
        QFile::remove(building); // another program made it meanwhile
    return QFileInfo::exists(file);
}

// Runs on the company connection. It succeeds when every statement ran, or when the database
// exists anyway (for example, CREATE worked but a later ALTER failed). Only otherwise does it try
// a bare CREATE DATABASE.
bool createServerDatabase()
{
    TVorlindDB &db = *FSDM->DB;
    bool ok = true;
    QString error;
    const QStringList statements = SetupDatabaseCreationSql(db.dialect());
    for (const QString &sql : statements) {
        SqlQuery query(db);
        if (!query.exec(sql)) {
            ok = false;
            error = query.failure().text;
        }
    }
    if (ok || DatabaseExistsOnServer(SetupDatabaseCode))
        return true;
    SqlQuery plain(db);
    if (plain.exec(QStringLiteral("CREATE DATABASE MORVASETUP")))
        return true;
    Prompts().showError(QStringLiteral("Can not create MORVASETUP Database. ")
                        + plain.failure().text);
    return false;
}

// Runs on the maintenance connection and stops at the first failing statement; a database that
// exists afterwards still counts as success.
bool createPostgresDatabase(TVorlindDB &maintenance)
{
    QString error;
    for (const QString &sql : maintenance.dialect().createDatabaseSql(SetupDatabaseCode)) {
        SqlQuery query(maintenance);
        if (!query.exec(sql)) {
            error = query.failure().text;
            break;
        }
    }
    if (error.isEmpty() || DatabaseExistsOnServer(SetupDatabaseCode))
        return true;
    Prompts().showError(QStringLiteral("Can not create MORVASETUP Database. ") + error);
    return false;
}

// Servers: one workstation at a time, under a lock held on the maintenance database.
bool createOnServer()
{
    // The same server and login are used, but with the backend's maintenance database, because the
    // setup database may not exist yet.
    TVorlindDB maintenance(QStringLiteral("setup-lock"));
    maintenance.setParams(
        {Backend, ServerName, LoginName, LoginPassword, MaintenanceDatabaseName(Backend)});
    QString error;
    if (!maintenance.open(&error)) {
        Prompts().showError(QStringLiteral("Can not create MORVASETUP Database. ") + error);
        return false;
    }
    // An empty lock text means the dialect offers no lock and the step runs unlocked; lock and
    // unlock go through the same query on this one connection, and the lock's result is not
    // checked.
    const QString lock = maintenance.dialect().acquireLockSql(SetupDatabaseCode);
    SqlQuery locking(maintenance);
    if (!lock.isEmpty())
        locking.exec(lock);
    bool ok = true;
    // The check is repeated under the lock, so a workstation that waited finds the database made
    // by the other one and only fills tables that are still missing.
    if (!DatabaseExistsOnServer(SetupDatabaseCode))
        ok = Backend == DatabaseBackend::PostgreSQL ? createPostgresDatabase(maintenance)
                                                    : createServerDatabase();
    if (ok && !setupTablesExist(*FSDM->DBSetup))
        fillSetupDatabase(*FSDM->DBSetup);
    const QString unlock = maintenance.dialect().releaseLockSql(SetupDatabaseCode);
    if (!unlock.isEmpty())
        locking.exec(unlock);
    return ok;
}

} // namespace

// SQL Server gets Turkish_CI_AS, simple recovery, and a 30MB data file and 5MB log, each growing
// by 10%; other backends use the dialect's generic statements.
QStringList SetupDatabaseCreationSql(const SqlDialect &dialect)
{
    if (dialect.backend() != DatabaseBackend::SqlServer)
        return dialect.createDatabaseSql(SetupDatabaseCode);
    return {QStringLiteral("CREATE DATABASE [MORVASETUP] COLLATE Turkish_CI_AS"),
            QStringLiteral("ALTER  DATABASE [MORVASETUP] SET RECOVERY SIMPLE"),
            QStringLiteral(
                "ALTER  DATABASE [MORVASETUP] MODIFY FILE (NAME = MORVASETUP    , SIZE = 30MB, "
                "FILEGROWTH = 10%)"),
            QStringLiteral(
                "ALTER  DATABASE [MORVASETUP] MODIFY FILE (NAME = MORVASETUP_log, SIZE =  5MB, "
                "FILEGROWTH = 10%)")};
}

QStringList SetupTablesSql(const SqlDialect &d)
{
    // The helpers build ColumnDefs of a name, a type, a size (0 for integers) and a not-null flag.
    const auto text = [](const char *name, int size, bool notNull = false) {
        return ColumnDef{QString::fromLatin1(name), ColumnType::Text, size, notNull};
    };
    const auto integer = [](const char *name, bool notNull = false) {
        return ColumnDef{QString::fromLatin1(name), ColumnType::Integer, 0, notNull};
    };
    QStringList sql;
    sql += d.createTableSql(
        QStringLiteral("SAYACLAR"), QStringLiteral("TABLENAME"),
        {{QStringLiteral("TABLENAME"), ColumnType::FixedText, 50, true}, integer("SIRANO")});
    sql += d.createTableSql(QStringLiteral("LANGCODE"), QStringLiteral("LANGCODE"),
                            {text("LANGCODE", 3, true), text("LANGNAME", 20)});
    // Each language is inserted only when its code is absent, so a rerun on a partly filled
    // database adds no duplicate rows.
    const QList<std::pair<const char *, const char *>> languages
        = {{"TR", "TURKCE"}, {"EN", "ENGLISH"}, {"DE", "DEUTSCH"}, {"NL", "DUTCH"},
           {"FR", "FRENCH"}, {"RU", "RUSSIAN"}, {"IT", "ITALIAN"}, {"AR", "ARABIC"}};
    for (const auto &[code, name] : languages) {
        sql += QStringLiteral("INSERT INTO LANGCODE (LANGCODE, LANGNAME) SELECT '%1', '%2' "
                              "WHERE NOT EXISTS (SELECT 1 FROM LANGCODE WHERE LANGCODE = '%1')")
                   .arg(QLatin1String(code), QLatin1String(name));
    }
    sql += d.createTableSql(QStringLiteral("LANGSENT"), QStringLiteral("LANGSENTID"),
                            {integer("LANGSENTID", true), text("FORMNAME", 50),
                             text("COMPNAME", 50), text("LANGSENT", 255)});
    sql += d.createTableSql(QStringLiteral("LANGSENTD"), QStringLiteral("LANGSENTDID"),
                            {{QStringLiteral("LANGSENTDID"), ColumnType::Integer, 0, true, true},
                             integer("LANGSENTID"),
                             text("LANGCODE", 3),
                             text("TRANSLATION", 500),
                             integer("CTYPE")});
    // Outside SQL Server, the index statements skip an index that already exists. The unique keys
    // allow one LANGSENT row per form, component and sentence, and one LANGSENTD row per sentence,
    // language and CTYPE.
    const QString ifMissing
        = d.backend() == DatabaseBackend::SqlServer ? QString() : QStringLiteral("IF NOT EXISTS ");
    sql += QStringLiteral(
               "CREATE UNIQUE INDEX %1IX_LANGSENT ON LANGSENT (FORMNAME, COMPNAME, LANGSENT)")
               .arg(ifMissing);
    sql += QStringLiteral(
               "CREATE UNIQUE INDEX %1IX_LANGSENTD ON LANGSENTD (LANGSENTID, LANGCODE, CTYPE)")
               .arg(ifMissing);
    return sql;
}

QStringList SentenceCounterResetSql()
{
    return {QStringLiteral("DELETE FROM SAYACLAR WHERE TABLENAME = 'LANGSENT' "),
            QStringLiteral("INSERT INTO SAYACLAR VALUES('LANGSENT',1) "),
            QStringLiteral("UPDATE SAYACLAR SET SIRANO = (SELECT MAX(LANGSENTID)+10 FROM LANGSENT) "
                           "WHERE TABLENAME = 'LANGSENT' ")};
}

bool EnsureSetupDatabase()
{
    // A failure to strip the collation only reaches the status text; creation still goes ahead.
    if (FSDM && Backend == DatabaseBackend::SQLite && QFileInfo::exists(SetupDatabaseName())) {
        // An old setup file loses its collation as the company file does.
        QString error;
        if (!RemoveSqliteCollations(*FSDM->DBSetup, &error))
            SetStatusText(error, 0);
    }
    // Without the shared data module there is no setup connection, and the call reports success.
    if (!FSDM || setupComplete())
        return true;
    ProgramFolder(QStringLiteral("DBSQL"));
    if (Backend != DatabaseBackend::SQLite)
        return createOnServer();
    // An existing SQLite file without its tables is filled in place through the setup connection,
    // not rebuilt under a private name.
    if (!QFileInfo::exists(SetupDatabaseName()))
        return createSqliteSetup();
    fillSetupDatabase(*FSDM->DBSetup);
    return true;
}
