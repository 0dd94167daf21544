#pragma once

#include <QString>
#include <QStringList>

class TVorlindDB;
struct SqlFailure;

// What the program needs to know about a table to write its rows: its columns, the columns of
// its primary key (in key order) and the columns the database numbers itself. Names upper case.
struct TableInfo
{
    QStringList columns;
    QStringList primaryKey;
    QStringList identity;
    QStringList textColumns; // sorted by the dialect's Turkish sort key (SQLite)

    bool exists() const { return !columns.isEmpty(); }
    bool hasColumn(const QString &name) const { return columns.contains(name.toUpper()); }
    bool isIdentity(const QString &name) const { return identity.contains(name.toUpper()); }
};

// Reads the table's facts from the catalogue, once per open connection. An invalid name, a
// table (or view) that does not exist, or a failed read give an empty TableInfo; `failure`
// then tells a failed read.
TableInfo ReadTableInfo(TVorlindDB &db, const QString &table, SqlFailure *failure = nullptr);
// Forgets what was read about the table (after its columns changed).
void ForgetTableInfo(TVorlindDB &db, const QString &table);
