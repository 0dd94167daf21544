#pragma once

#include "core/db/SqlDialect.h"

#include <QStringList>

class TVorlindDB;

// The setup database "MORVASETUP" shared by all companies: the translation tables. A second
// SQLite file beside the company files, or a second database on the server.

// Creates the setup database when it is missing (or completes one whose tables are missing):
// its tables, the languages, "LANG/LANGSENT.sql" and the sentence counter. Table errors are
// shown and skipped. False when the database could not be created.
bool EnsureSetupDatabase();

// SQL Server: the statements that create the database on the company connection.
QStringList SetupDatabaseCreationSql(const SqlDialect &dialect);
// The tables of the setup database and the eight languages, in creation order.
QStringList SetupTablesSql(const SqlDialect &dialect);
// Numbers new sentences from the highest loaded id + 10.
QStringList SentenceCounterResetSql();
