/*
 * Turns a choice from the database dialog into stored settings and an open connection, and lists
 * the candidates the dialog offers. Every switch closes the main connection first, writes the
 * backend and server entries, then the database entry, and reopens through the re-read settings;
 * creation also sets the session's server globals, which database creation reads.
 */
#include "core/schema/DatabaseChoice.h"

#include "core/settings/ConnectionSettings.h"
#include "core/schema/DatabaseCreation.h"
#include "core/settings/DatabaseIni.h"
#include "core/settings/Paths.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/SessionStatus.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

#include <QDir>
#include <QFileInfo>

namespace {


bool storeServer(const DatabaseChoice &choice, QString *error)
{
    // The writes are chained with &&, so the first failure stops the rest and leaves its text in
    // error; server name, login and password are written only for server backends.
    return WriteDatabaseIni(QStringLiteral("Database"), QStringLiteral("Database Type"),
                            BackendName(choice.backend), error)
           && WriteDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                               choice.backend == DatabaseBackend::SQLite ? QStringLiteral("0")
                                                                         : QStringLiteral("1"),
                               error)
           && (choice.backend == DatabaseBackend::SQLite
               || (WriteDatabaseIni(ServerParamsSection, QStringLiteral("Server Name"), choice.server, error)
                   && WriteDatabaseIni(ServerParamsSection, QStringLiteral("Login Name"), choice.login, error)
                   && StorePassword(choice.password, error)));
}

bool reopen(QString *error)
{
    // FSDM may be absent; then only the settings are read and checked.
    if (FSDM)
        FSDM->ConfigCacheClear();
    const DatabaseSettingsResult result = ReadDatabaseSettings();
    // Any outcome other than Ready returns its message as the error without opening DB.
    if (result.outcome != SettingsOutcome::Ready) {
        *error = result.message;
        return false;
    }
    if (FSDM) {
        if (!FSDM->DB->open(error))
            return false;
        ShowSessionStatus();
    }
    return true;
}

} // namespace

QStringList ListDatabaseFiles()
{
    QDir dir(ProgramFolder(QStringLiteral("DB")));
    QStringList files;
    const QStringList entries = dir.entryList({QStringLiteral("*.db"), QStringLiteral("*.mdb"),
                                               QStringLiteral("*.sqlite")},
                                              QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &entry : entries) {
        // The setup database is skipped whatever its case or extension; the base name drops the
        // extension, so ACME.db gives ACME.
        if (QFileInfo(entry).completeBaseName().compare(SetupDatabaseCode, Qt::CaseInsensitive) != 0)
            files.append(entry);
    }
    return files;
}

bool ListServerDatabases(const DatabaseChoice &choice, QStringList *names, QString *error)
{
    names->clear();
    TVorlindDB connection(QStringLiteral("database-list"));
    connection.connectionTimeout = 50;
    connection.commandTimeout = 100;
    // The list query runs on the backend's maintenance database, so the chosen database need not
    // exist yet.
    connection.setParams({choice.backend, choice.server, choice.login, choice.password,
                          MaintenanceDatabaseName(choice.backend)});
    if (!connection.open(error))
        return false;
    SqlQuery query(connection);
    if (!query.exec(connection.dialect().listDatabasesSql())) {
        *error = query.failure().text;
        return false;
    }
    while (query.next())
        names->append(query.value(0).toString());
    return true;
}

bool ApplyDatabaseChoice(const DatabaseChoice &choice, QString *error)
{
    if (FSDM)
        FSDM->DB->close();
    if (!storeServer(choice, error))
        return false;
    const bool written =
        choice.backend == DatabaseBackend::SQLite
            ? WriteDatabaseIni(ProgramName, QStringLiteral("Veri Tabanı Dosyası"),
                               QStringLiteral("DB/") + CleanFileName(choice.database), error)
            : WriteDatabaseIni(ServerParamsSection, QStringLiteral("Database Name"), choice.database, error);
    return written && reopen(error);
}

bool CreateAndApplyDatabase(const DatabaseChoice &choice, const QString &code, QString *error)
{
    // An invalid code goes to CreateDatabaseFromScript only for its error text; nothing is written
    // or closed.
    if (!IsValidCompanyCode(code)) {
        CreateDatabaseFromScript(code, QString(), error);
        return false;
    }
    if (FSDM)
        FSDM->DB->close();
    if (!storeServer(choice, error))
        return false;
    // The session globals are set before creation because the server path of database creation
    // connects with Backend, ServerName, LoginName and LoginPassword.
    Backend = choice.backend;
    SqlServerMode = Backend != DatabaseBackend::SQLite;
    ServerName = choice.server;
    LoginName = choice.login;
    LoginPassword = choice.password;
    if (!CreateDatabaseFromScript(code, QString(), error))
        return false;
    DatabaseChoice created = choice;
    // On SQLite the choice names the file code.db in the DB folder.
    created.database = choice.backend == DatabaseBackend::SQLite ? code + QLatin1String(".db") : code;
    return ApplyDatabaseChoice(created, error);
}
