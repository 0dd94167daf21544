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
// is refreshed. True when the program works on the new database. The success message comes
// only when no copy failed, and names the tables the new database does not have; otherwise a
// warning names the tables left behind.
bool UpgradeVersion();

// The tables whose rows a copy left behind.
struct TableCopyResult
{
    QStringList failed;      // the copy failed and the user went on
    QStringList notInTarget; // the new database has no such table
    bool complete() const { return failed.isEmpty() && notInTarget.isEmpty(); }
};

// Copies the rows of every table of `source` that `target` also has, parents before the tables
// that refer to them; each table in one transaction, with its identity values, replacing the
// rows the new database was created with. Failures ask whether to retry or go on (see
// UpgradeVersion); the user's stop raises EException.
TableCopyResult CopyDatabaseTables(TVorlindDB &source, TVorlindDB &target);
