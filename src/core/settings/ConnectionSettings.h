#pragma once

#include "core/db/DatabaseBackend.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TVorlindDB;

// Positional command-line parameters: a database file (".mdb", ".db", ".sqlite"), or database,
// server, login and password. `backend` chooses the server kind for the four-parameter form
// (SQL Server when not given).
void SetCommandLineParameters(const QStringList &parameters,
                              std::optional<DatabaseBackend> backend = std::nullopt);

enum class SettingsOutcome { Ready, Cancelled, Failed };
struct DatabaseSettingsResult
{
    SettingsOutcome outcome = SettingsOutcome::Ready;
    QString message;
};

// The database dialog, installed by the program's windows; returns true when a database was
// chosen (the dialog has then stored and re-read the settings).
using DatabaseDialogOpener = std::function<bool()>;
void SetDatabaseDialogOpener(DatabaseDialogOpener opener);

// Fills the connection globals from the command line or Database.ini; may create the starter
// database or open the database dialog.
DatabaseSettingsResult ReadDatabaseSettings();
const DatabaseSettingsResult &LastDatabaseSettings();
// The before-connect step of DB: ReadDatabaseSettings, then BuildConnectionString.
void ApplyConnectionSettings(TVorlindDB &db);
// Points the connection at `database` with the current server, login and password.
void BuildConnectionString(TVorlindDB &db, const QString &database);

// The maintenance database of the backend ("postgres", "master"); empty for SQLite.
QString MaintenanceDatabaseName(DatabaseBackend backend);
// The file of a company database of the SQLite backend.
QString CompanyDatabaseFile(const QString &code);
// The setup database: a file beside the company files, or "MORVASETUP" on the server.
QString SetupDatabaseName();

bool DatabaseExistsOnServer(const QString &name);
// Empty on this platform: there is no registry of installed SQL Server instances.
QString DefaultServerName();
QString ConnectionServerName();
QString ConnectionDatabaseName(const TVorlindDB &db);

inline const QString StarterDatabaseName = QStringLiteral("DUZIDAVUR");
inline const QString SetupDatabaseCode = QStringLiteral("MORVASETUP");
