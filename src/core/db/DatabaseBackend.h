#pragma once

#include <QString>

#include <optional>

// The three database servers the program works on.
enum class DatabaseBackend { SQLite, PostgreSQL, SqlServer };

// Name written in Database.ini and shown to the user: "SQLite", "PostgreSQL", "SQL Server".
QString BackendName(DatabaseBackend backend);

// Reads a backend name in any case, with or without spaces; nullopt for an unknown name.
std::optional<DatabaseBackend> ParseBackendName(const QString &name);

// The Qt SQL driver that serves the backend.
QString BackendDriver(DatabaseBackend backend);
