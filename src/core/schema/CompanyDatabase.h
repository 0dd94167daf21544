#pragma once

#include <QString>
#include <QStringList>

class TVorlindDB;

// Creates the company database `code` from the shipped script, asking for the code when it is
// empty; offers to make it the default database and reports success (not for the starter
// database nor for codes containing "DEMO"); then the connection settings are read again.
// True when the database exists afterwards.
bool CreateCompanyDatabase(QString code = QString());

// The version upgrade: asks for a new company code, creates that database from the newest
// script, copies every table present in both databases and switches the program to it.
// Questions and errors go through Prompts(); a stop raises EException after the session line
// is refreshed. True when the program works on the new database.
bool UpgradeVersion();

// Copies the rows of every table of `source` that `target` also has, parents before the tables
// that refer to them; each table in one transaction, with its identity values, replacing the
// rows the new database was created with. Failures ask whether to retry or go on (see
// UpgradeVersion); the user's stop raises EException.
void CopyDatabaseTables(TVorlindDB &source, TVorlindDB &target);
