#pragma once

#include <QString>

// Creates the company database `code` and runs its script ("DB/dbscript.<backend>.sql", or
// "DB/dbscript.sql" on SQL Server) on it. On the SQLite backend `sqliteFile` names the file
// (CompanyDatabaseFile(code) when empty). A database that already exists is left as it is
// and counts as success. A failed script removes the half-made database.
bool CreateDatabaseFromScript(const QString &code, const QString &sqliteFile, QString *error);

// Company codes reach SQL only as checked identifiers: letters, digits and "_".
bool IsValidCompanyCode(const QString &code);

// The script file of the company database for the current backend.
QString CompanyScriptFile();
