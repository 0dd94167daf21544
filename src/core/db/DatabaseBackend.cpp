/*
 * Maps each DatabaseBackend value to its display name and to the Qt SQL driver that serves it, and
 * parses a written name back into a value.
 */
#include "core/db/DatabaseBackend.h"

QString BackendName(DatabaseBackend backend)
{
    switch (backend) {
    case DatabaseBackend::SQLite:
        return QStringLiteral("SQLite");
    case DatabaseBackend::PostgreSQL:
        return QStringLiteral("PostgreSQL");
    case DatabaseBackend::SqlServer:
        return QStringLiteral("SQL Server");
    }
    // Reached only for a value outside the three enumerators, which gets an empty name.
    return {};
}

std::optional<DatabaseBackend> ParseBackendName(const QString &name)
{
    // Spaces are removed and the text is upper-cased, so " sql server ", "SqlServer" and "SQL
    // SERVER" all fold to SQLSERVER. "Postgres" and "MSSQL" are accepted as aliases.
    const QString folded = name.simplified().remove(QLatin1Char(' ')).toUpper();
    if (folded == QLatin1String("SQLITE"))
        return DatabaseBackend::SQLite;
    if (folded == QLatin1String("POSTGRESQL") || folded == QLatin1String("POSTGRES"))
        return DatabaseBackend::PostgreSQL;
    if (folded == QLatin1String("SQLSERVER") || folded == QLatin1String("MSSQL"))
        return DatabaseBackend::SqlServer;
    return std::nullopt;
}

QString BackendDriver(DatabaseBackend backend)
{
    switch (backend) {
    case DatabaseBackend::SQLite:
        return QStringLiteral("QSQLITE");
    case DatabaseBackend::PostgreSQL:
        return QStringLiteral("QPSQL");
    case DatabaseBackend::SqlServer:
        return QStringLiteral("QODBC");
    }
    // An unknown value gets an empty driver name.
    return {};
}
