#pragma once

#include "core/db/DatabaseBackend.h"

#include <QString>
#include <QStringList>

// What the database dialog collects: the backend, and a file or a server database.
struct DatabaseChoice
{
    DatabaseBackend backend = DatabaseBackend::SQLite;
    QString server;
    QString login;
    QString password;
    QString database; // server database name, or the file name in the "DB" folder
};

// Company files of the SQLite backend in the "DB" folder (the setup database excluded).
QStringList ListDatabaseFiles();
// The user databases of a server; false with the server's error text.
bool ListServerDatabases(const DatabaseChoice &choice, QStringList *names, QString *error);

// Stores the choice in Database.ini (the password sealed) and switches the program to it:
// the configuration cache is emptied, the settings are read again and DB is opened.
bool ApplyDatabaseChoice(const DatabaseChoice &choice, QString *error);
// Stores the server settings, creates the database `code` on it and switches to it.
bool CreateAndApplyDatabase(const DatabaseChoice &choice, const QString &code, QString *error);
