#pragma once

#include <QString>
#include <QStringList>

class TVorlindDB;

// Turkish order without collations in the file. SQLite files made before the program kept the
// Turkish order in its own statements declare their text columns "COLLATE TR", a collation only
// the program has: stock SQLite tools then fail on the file (integrity checks, views, any
// comparison of text). Lists sorted by name get an index on the dialect's Turkish sort key.

// Rebuilds every table, index, view and trigger of an SQLite file that names the collation TR
// without it, in one transaction: rows, keys, AUTOINCREMENT counters, indexes and triggers are
// kept. Nothing to do (true) on other backends and on files without the collation. False with
// the error text when the file could not be changed; it is left as it was then.
bool RemoveSqliteCollations(TVorlindDB &db, QString *error);
// An SQL text without its "COLLATE TR" clauses.
QString WithoutTurkishCollation(const QString &sql);

// The index `index` on `table` that serves lists sorted by the text column `column` the
// Turkish way (on SQLite over the Turkish sort key and the column), for lists filtered by
// equality on the columns `filteredBy` (which lead the index); created when missing.
bool EnsureTurkishSortIndex(TVorlindDB &db, const QString &index, const QString &table,
                            const QString &column, const QStringList &filteredBy = {});
