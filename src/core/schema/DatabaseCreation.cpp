/*
 * Creates a company database and fills it with the backend's script. SQLite files are built under
 * a temporary name and renamed only when the script ran cleanly; server databases are created from
 * the maintenance database and dropped again when their script fails, except on SQL Server, where
 * the script itself creates the database and success is judged by its existence afterwards.
 */
#include "core/schema/DatabaseCreation.h"

#include "core/settings/ConnectionSettings.h"
#include "core/settings/Paths.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"
#include "core/Translate.h"
#include "core/db/VorlindDB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString scriptError(const QStringList &errors)
{
    // Script errors are separated by blank lines and cut to 2000 characters so the message stays
    // readable.
    return TranslateText(QStringLiteral("Veritabanı betiği çalışırken hata oluştu:"))
           + QLatin1Char('\n') + errors.join(QLatin1String("\n\n")).left(2000);
}

bool runScriptOn(TVorlindDB &db, QString *error)
{
    const QString script = CompanyScriptFile();
    if (!QFileInfo::exists(script)) {
        *error = TranslateText(QStringLiteral("Veritabanı betiği bulunamadı: ")) + script;
        return false;
    }
    QStringList errors;
    const QString dataDir = ProgramFolder(QStringLiteral("DBSQL"));
    // DATADIR in the script becomes the DBSQL folder less its last character; any failed statement
    // fails the whole run.
    const int failures = RunScriptFile(script, &db, false,
                                       {{QStringLiteral("DATADIR"), dataDir.chopped(1)}}, &errors);
    if (failures > 0) {
        *error = scriptError(errors);
        return false;
    }
    return true;
}

bool createSqlite(const QString &file, QString *error)
{
    if (QFileInfo::exists(file))
        return true;
    QDir().mkpath(QFileInfo(file).path());
    // Built under a temporary name and renamed when complete.
    const QString building = file + QLatin1String(".building");
    // A leftover from an earlier failed build is removed first; for DB/ACME.db the work file is
    // DB/ACME.db.building.
    QFile::remove(building);
    bool ok;
    {
        TVorlindDB db(QStringLiteral("create-") + QFileInfo(file).fileName());
        db.setParams({DatabaseBackend::SQLite, {}, {}, {}, building});
        ok = db.open(error) && runScriptOn(db, error);
        // The connection is closed inside the block before the work file's side files are removed
        // and the file is renamed.
        db.close();
    }
    QFile::remove(building + QLatin1String("-wal"));
    QFile::remove(building + QLatin1String("-shm"));
    if (!ok) {
        QFile::remove(building);
        return false;
    }
    if (!QFile::rename(building, file)) {
        *error = TranslateText(QStringLiteral("Veritabanı dosyası yazılamadı: ")) + file;
        QFile::remove(building);
        return false;
    }
    return true;
}

bool createOnServer(const QString &code, QString *error)
{
    TVorlindDB maintenance(QStringLiteral("create-maintenance"));
    maintenance.setParams({Backend, ServerName, LoginName, LoginPassword,
                           MaintenanceDatabaseName(Backend)});
    if (!maintenance.open(error))
        return false;
    const SqlDialect &dialect = maintenance.dialect();
    {
        SqlQuery exists(maintenance);
        // An existing database counts as success; a failed existence query falls through to
        // creation.
        if (exists.exec(dialect.databaseExistsSql(code)) && exists.next())
            return true;
    }
    if (Backend == DatabaseBackend::SqlServer) {
        // The SQL Server script creates the database itself.
        QStringList errors;
        const QString dataDir = ProgramFolder(QStringLiteral("DBSQL")).chopped(1);
        // Errors go to the status line one by one; success depends only on the database existing
        // afterwards, not on the failure count.
        const int failures = RunScriptFile(CompanyScriptFile(), &maintenance, false,
                                           {{QStringLiteral("OTELADI"), code},
                                            {QStringLiteral("DATADIR"), dataDir}},
                                           &errors);
        for (const QString &e : errors)
            SetStatusText(QStringLiteral("Error. Command : ") + e, 0);
        SqlQuery exists(maintenance);
        if (exists.exec(dialect.databaseExistsSql(code)) && exists.next())
            return true;
        *error = failures > 0 ? scriptError(errors) : TranslateText(QStringLiteral("Veritabanı yaratılamadı."));
        return false;
    }
    // Other server backends: the dialect's statements create the empty database, then a separate
    // connection to it runs the script.
    for (const QString &statement : dialect.createDatabaseSql(code)) {
        SqlQuery create(maintenance);
        if (!create.exec(statement)) {
            *error = create.failure().text;
            return false;
        }
    }
    bool ok;
    {
        TVorlindDB fresh(QStringLiteral("create-") + code);
        fresh.setParams({Backend, ServerName, LoginName, LoginPassword, code});
        ok = fresh.open(error) && runScriptOn(fresh, error);
        fresh.close();
    }
    if (!ok) {
        // A database whose script failed is dropped so it is not later taken as existing; the
        // drop's own result is ignored.
        SqlQuery drop(maintenance);
        drop.exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(dialect.quoteIdentifier(code)));
    }
    return ok;
}

} // namespace

bool IsValidCompanyCode(const QString &code)
{
    return SqlDialect::isPlainIdentifier(code) && code.size() <= 60;
}

QString CompanyScriptFile()
{
    const QString folder = ProgramFolder(QStringLiteral("DB"));
    switch (Backend) {
    case DatabaseBackend::SQLite:
        return FindFileIgnoringCase(folder, QStringLiteral("dbscript.sqlite.sql"));
    case DatabaseBackend::PostgreSQL:
        return FindFileIgnoringCase(folder, QStringLiteral("dbscript.postgresql.sql"));
    case DatabaseBackend::SqlServer:
        break;
    }
    // SQL Server, and any backend value not listed, use the plain dbscript.sql.
    return FindFileIgnoringCase(folder, QStringLiteral("dbscript.sql"));
}

bool CreateDatabaseFromScript(const QString &code, const QString &sqliteFile, QString *error)
{
    if (!IsValidCompanyCode(code)) {
        *error = TranslateText(QStringLiteral(
            "Şirket kodu yalnız harf, rakam ve alt çizgi içerebilir; harfle başlamalıdır."));
        return false;
    }
    // On SQLite an explicit file wins over the code's default file.
    if (Backend == DatabaseBackend::SQLite)
        return createSqlite(sqliteFile.isEmpty() ? CompanyDatabaseFile(code) : sqliteFile, error);
    return createOnServer(code, error);
}
