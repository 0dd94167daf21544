/*
 * Decides which database the program connects to and fills the connection globals (Backend,
 * SqlServerMode, ServerName, LoginName, LoginPassword, DatabaseName) from either the command-line
 * parameters or Database.ini. ReadDatabaseSettings picks the source: stored parameters win, and
 * otherwise the ini is read, with any missing keys added at their defaults. Either path may create
 * the starter database or hand over to the installed dialog. BuildConnectionString then passes the
 * globals to a TVorlindDB. SetCommandLineParameters and SetDatabaseDialogOpener must run before
 * ReadDatabaseSettings for their values to count.
 */
#include "core/settings/ConnectionSettings.h"

#include "core/schema/DatabaseCreation.h"
#include "core/settings/DatabaseIni.h"
#include "core/settings/Paths.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/Translate.h"
#include "core/db/VorlindDB.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Set by SetCommandLineParameters; an empty list means Database.ini is the source.
QStringList g_parameters;
// The server kind for the four-parameter form; when unset, SQL Server is used.
std::optional<DatabaseBackend> g_parameterBackend;
DatabaseDialogOpener g_dialogOpener;
// The last outcome of ReadDatabaseSettings, handed out by LastDatabaseSettings.
DatabaseSettingsResult g_lastResult;

// Relative to the data folder; used when Database.ini names no file for the program.
const QString kDefaultFile = QStringLiteral("DB/DUZIDAVUR.db");

DatabaseSettingsResult failed(const QString &message)
{
    return {SettingsOutcome::Failed, message};
}

bool isDatabaseFileName(const QString &name)
{
    // Compared in upper case, so "vorlind.MDB" and "x.Db" both count; ".MDB" may appear anywhere
    // in the name, while the other endings must come at the end.
    const QString upper = name.toUpper();
    return upper.contains(QLatin1String(".MDB")) || upper.endsWith(QLatin1String(".DB"))
           || upper.endsWith(QLatin1String(".SQLITE")) || upper.endsWith(QLatin1String(".SQLITE3"));
}

// A path from Database.ini or the command line: "\" becomes "/", relative paths start at
// the data folder.
QString resolveDataPath(const QString &path)
{
    QString p = path;
    // For example, "DB\Firma.db" becomes "DB/Firma.db", which is relative: its folder part is
    // appended to the program folder and the file name is looked up there with
    // FindFileIgnoringCase.
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QDir::isAbsolutePath(p))
        return QDir::cleanPath(p);
    const QString folder = QFileInfo(ProgramFolder(QString()) + p).path();
    return QDir::cleanPath(FindFileIgnoringCase(folder, QFileInfo(p).fileName()));
}

DatabaseSettingsResult openDialog()
{
    // Without an installed dialog no database can be chosen, so this counts as a failure rather
    // than a cancel.
    if (!g_dialogOpener)
        return failed(TranslateText(QStringLiteral("Veritabanı seçilmedi.")));
    if (!g_dialogOpener())
        return {SettingsOutcome::Cancelled, QString()};
    // Ready, because the dialog has already set the globals.
    return {};
}

DatabaseSettingsResult fromCommandLine()
{
    const QString first = g_parameters.value(0);
    // A file name as the first parameter means SQLite whatever `backend` says, and any later
    // parameters are not read.
    if (isDatabaseFileName(first)) {
        Backend = DatabaseBackend::SQLite;
        SqlServerMode = false;
        // The path is tried as given, relative to the working directory, and then under the data
        // folder's DB folder; for example, "x.db" that is missing from the working directory is
        // looked for as DB/x.db.
        QString path = QFileInfo(first).absoluteFilePath();
        if (!QFileInfo::exists(path))
            path = resolveDataPath(QStringLiteral("DB/") + first);
        if (!QFileInfo::exists(path))
            return failed(
                TranslateText(QStringLiteral("Database db\\vorlind.mdb seklinde Exe den sonra yazılmalıdır."))
                + QLatin1Char('\n') + first);
        DatabaseName = path;
        return {};
    }
    // The four-parameter form: missing parameters become empty strings, because value() returns an
    // empty string past the end of the list.
    Backend = g_parameterBackend.value_or(DatabaseBackend::SqlServer);
    SqlServerMode = Backend != DatabaseBackend::SQLite;
    DatabaseName = g_parameters.value(0);
    ServerName = g_parameters.value(1);
    LoginName = g_parameters.value(2);
    LoginPassword = g_parameters.value(3);
    // An SQLite backend chosen through `backend` takes the first parameter as a path, resolved
    // like the file named in Database.ini.
    if (Backend == DatabaseBackend::SQLite)
        DatabaseName = resolveDataPath(DatabaseName);
    return {};
}

DatabaseBackend backendOfExistingFile()
{
    // No Database.ini yet means a fresh setup, which defaults to SQLite.
    if (!QFileInfo::exists(DatabaseIniPath()))
        return DatabaseBackend::SQLite;
    // A file written before the backend key existed: its old switch tells.
    const QString legacy = PeekDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"))
                               .value_or(QStringLiteral("1"));
    // A missing legacy switch counts as "1", so an ini with neither key is taken as SQL Server.
    return legacy == QLatin1String("1") ? DatabaseBackend::SqlServer : DatabaseBackend::SQLite;
}

void readPassword()
{
    // Called for its effect: ReadDatabaseIni adds the key with an empty value when it is absent.
    ReadDatabaseIni(ServerParamsSection, QStringLiteral("Pswd Encrypted"), QString());
    const QString numeric = ReadDatabaseIni(ServerParamsSection, QStringLiteral("Numeric Pswd Encrypted"), QString());
    // Only a server name containing "MORVASQL" takes the numeric-password path; every other server
    // uses the sealed or legacy stored password.
    if (!ServerName.contains(QLatin1String("MORVASQL"))) {
        LoginPassword = ReadStoredPassword();
        return;
    }
    // The instance server takes its numeric password as it stands; it is then kept sealed.
    if (!numeric.isEmpty()) {
        LoginPassword = numeric;
        // StorePassword clears the numeric key, so the next start gets the sealed password through
        // ReadStoredPassword instead.
        StorePassword(numeric);
        return;
    }
    LoginPassword = ReadStoredPassword();
    // The last resort for that server is the DEREVOZIRA_INSTANCE_PASSWORD environment variable.
    if (LoginPassword.isEmpty())
        LoginPassword = InstancePassword();
}

DatabaseSettingsResult fromDatabaseIni()
{
    // For an ini without "Database Type", the backend is guessed from the file, and the guess is
    // written back as that key.
    const QString typeName = ReadDatabaseIni(QStringLiteral("Database"), QStringLiteral("Database Type"),
                                             BackendName(backendOfExistingFile()));
    const auto backend = ParseBackendName(typeName);
    // Only names that ParseBackendName accepts pass; anything else stops with a message quoting
    // the value.
    if (!backend)
        return failed(QStringLiteral("Database.ini: tanınmayan veritabanı türü \"%1\". "
                                     "SQLite, PostgreSQL veya SQL Server yazılmalıdır.")
                          .arg(typeName));
    Backend = *backend;
    SqlServerMode = Backend != DatabaseBackend::SQLite;
    // Writes the legacy switch to match the backend only when the key is missing; an existing
    // value is left as it is.
    ReadDatabaseIni(QStringLiteral("Database"), QStringLiteral("SQL Server 2000"),
                    SqlServerMode ? QStringLiteral("1") : QStringLiteral("0"));
    ServerName = ReadDatabaseIni(ServerParamsSection, QStringLiteral("Server Name"), DefaultServerName());
    // Must follow the read of the server name, because readPassword branches on ServerName.
    readPassword();
    LoginName = ReadDatabaseIni(ServerParamsSection, QStringLiteral("Login Name"), QStringLiteral("SA"));
    // This read and the next only make sure these keys exist with their defaults.
    ReadDatabaseIni(QStringLiteral("Otel"), QStringLiteral("Program Tarihi Gece Raporu Alınca Değişsin"),
                    QStringLiteral("1"));
    ReadDatabaseIni(QStringLiteral("Rapor Tasarim"), QStringLiteral("Raporda Standart Unvan2"), QString());
    const QString file = ReadDatabaseIni(ProgramName, QStringLiteral("Veri Tabanı Dosyası"), kDefaultFile);
    const QString catalogue = ReadDatabaseIni(ServerParamsSection, QStringLiteral("Database Name"), QString());

    // SQLite: an existing file is ready. A missing file is created only when its base name is the
    // starter name in any case, such as "db/duzidavur.db"; any other missing file opens the
    // dialog.
    if (Backend == DatabaseBackend::SQLite) {
        DatabaseName = resolveDataPath(file);
        if (QFileInfo::exists(DatabaseName))
            return {};
        const QString base = QFileInfo(DatabaseName).completeBaseName();
        if (base.compare(StarterDatabaseName, Qt::CaseInsensitive) != 0)
            return openDialog();
        QString error;
        if (!CreateDatabaseFromScript(StarterDatabaseName, DatabaseName, &error))
            return failed(error);
        return {};
    }

    DatabaseName = catalogue;
    // Server backends need a server name, and without one the user chooses in the dialog.
    if (ServerName.isEmpty())
        return openDialog();
    // An empty catalogue creates the starter database on the server, records its name and reads it
    // back, so DatabaseName matches the ini.
    if (DatabaseName.isEmpty()) {
        QString error;
        if (!CreateDatabaseFromScript(StarterDatabaseName, QString(), &error))
            return failed(error);
        WriteDatabaseIni(ServerParamsSection, QStringLiteral("Database Name"), StarterDatabaseName);
        DatabaseName = ReadDatabaseIni(ServerParamsSection, QStringLiteral("Database Name"), QString());
    }
    return {};
}

} // namespace

void SetCommandLineParameters(const QStringList &parameters, std::optional<DatabaseBackend> backend)
{
    g_parameters = parameters;
    g_parameterBackend = backend;
}

void SetDatabaseDialogOpener(DatabaseDialogOpener opener)
{
    g_dialogOpener = std::move(opener);
}

DatabaseSettingsResult ReadDatabaseSettings()
{
    // The current connection is closed before the globals it was built from change.
    if (FSDM && FSDM->DB)
        FSDM->DB->close();
    g_lastResult = g_parameters.isEmpty() ? fromDatabaseIni() : fromCommandLine();
    return g_lastResult;
}

const DatabaseSettingsResult &LastDatabaseSettings()
{
    return g_lastResult;
}

void ApplyConnectionSettings(TVorlindDB &db)
{
    // On Cancelled or Failed, the parameters of `db` are left unchanged.
    if (ReadDatabaseSettings().outcome == SettingsOutcome::Ready)
        BuildConnectionString(db, DatabaseName);
}

void BuildConnectionString(TVorlindDB &db, const QString &database)
{
    db.close();
    db.setParams({Backend, ServerName, LoginName, LoginPassword, database});
}

QString MaintenanceDatabaseName(DatabaseBackend backend)
{
    switch (backend) {
    case DatabaseBackend::PostgreSQL:
        return QStringLiteral("postgres");
    case DatabaseBackend::SqlServer:
        return QStringLiteral("master");
    case DatabaseBackend::SQLite:
        break;
    }
    return {};
}

QString CompanyDatabaseFile(const QString &code)
{
    return FindFileIgnoringCase(ProgramFolder(QStringLiteral("DB")), code + QLatin1String(".db"));
}

QString SetupDatabaseName()
{
    // For SQLite this is a path in the DB folder, such as DB/MORVASETUP.db; on servers it is the
    // bare name.
    if (Backend == DatabaseBackend::SQLite)
        return CompanyDatabaseFile(SetupDatabaseCode);
    return SetupDatabaseCode;
}

bool DatabaseExistsOnServer(const QString &name)
{
    // SQLite: an absolute path is checked as given, and any other name as a company file in the DB
    // folder.
    if (Backend == DatabaseBackend::SQLite)
        return QFileInfo::exists(QFileInfo(name).isAbsolute() ? name : CompanyDatabaseFile(name));
    if (!FSDM)
        return false;
    // Repoints ADOdb at the maintenance database, where the dialect's query lists the databases;
    // ADOdb stays pointed there afterwards.
    BuildConnectionString(*FSDM->ADOdb, MaintenanceDatabaseName(Backend));
    SqlQuery query(*FSDM->ADOdb);
    if (!query.exec(FSDM->ADOdb->dialect().databaseExistsSql(name)))
        return false;
    int rows = 0;
    while (query.next())
        ++rows;
    // Exactly one matching row counts as existing, and a failed query gives false.
    return rows == 1;
}

QString DefaultServerName()
{
    return {};
}

QString ConnectionServerName()
{
    // Takes the server from the "Data Source=" part of the connection string; for example, "Data
    // Source=SRV;Initial Catalog=X" gives "SRV".
    const QString text = FSDM ? FSDM->DB->connectionString() : QString();
    const qsizetype at = text.indexOf(QLatin1String("Data Source="));
    if (text.isEmpty() || at < 0)
        return QStringLiteral("No Database Selected");
    // 12 is the length of "Data Source="; with no following ';', the rest of the text is taken.
    const qsizetype start = at + 12;
    const qsizetype end = text.indexOf(QLatin1Char(';'), start);
    return text.mid(start, end < 0 ? -1 : end - start);
}

QString ConnectionDatabaseName(const TVorlindDB &db)
{
    // No connection string means no database has been selected.
    if (db.connectionString().isEmpty())
        return {};
    return db.defaultDatabase();
}
