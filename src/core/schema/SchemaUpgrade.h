#pragma once

#include "core/db/SqlDialect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// Versioned schema steps on the company database. Each step is guarded by a marker row in
// CONFIG ("0" to do, "1" done) and runs once per database and version. A step is marked done
// only when it succeeded (its object exists afterwards, or its statement ran), so a failed step
// is tried again at the next start. Statements run through RunSQL when the station switch
// ("Database Islemleri", "Teknik Hata Mesajlarini Uyar") is "1", else through RunSQLQuiet.
// Every routine returns true when the step is done, now or before.

// Marker keys.
inline const QString UpgradeSection = QStringLiteral("Guncelleme");
inline const QString NewTablesSection = QStringLiteral("Guncelleme YeniTablolar");
inline const QString NewColumnsSection = QStringLiteral("Guncelleme YeniAlanlar");
QString TriggerMarkerKey(const QString &trigger, const QString &version);
QString ObjectMarkerKey(const QString &object, const QString &version);
QString RunOnceMarkerKey(const QString &step, const QString &version);

// The station switch of technical messages.
bool TechnicalMessagesOn();

// The text appended to every trigger, view and procedure body: version, user and time.
// The user code is reduced to letters, digits, blanks and ".-_" so it cannot end the comment.
QString VersionComment(const QString &version, const QString &user, const QDateTime &at,
                       bool procedure = false);

// The trigger table + "_" + suffix on `table` for `events` ("INSERT", "UPDATE"); `body` is in
// the backend's trigger language.
bool EnsureTrigger(const QString &version, const QString &suffix, const QString &table,
                   const QStringList &events, const QString &body);
bool EnsureView(const QString &version, const QString &view, const QString &body, bool dropFirst,
                bool reportErrors);
// Nothing to do (true, no marker) on a backend without stored routines.
bool EnsureProcedure(const QString &version, const QString &procedure, const QString &body,
                     bool dropFirst, bool reportErrors);
// Runs `statement` once per version. With technical messages on and a window system present,
// the statement is shown first in a plain message box.
bool RunOnce(const QString &version, const QString &step, const QString &statement);
// A one-time step made of program code; `work` returns whether it succeeded.
bool RunOnce(const QString &version, const QString &step, const std::function<bool()> &work);
// A one-time step that adds columns to `table`; only the missing ones are added, so a column
// that exists already does not make the step fail. On SQL Server, when every column is missing,
// `sqlServerText` (the program's own statement) is run instead.
bool RunOnceAddColumns(const QString &version, const QString &step, const QString &table,
                       const QList<ColumnDef> &columns, const QString &sqlServerText = QString());
// Creates `table` with its primary key on `key` once.
bool EnsureTable(const QString &table, const QString &key, const QList<ColumnDef> &columns);
// Adds `column` to `table` once when missing.
bool EnsureColumn(const QString &table, const ColumnDef &column);
// The statements of EnsureColumn: on SQL Server the self-checking IF NOT EXISTS text; on the
// others the ALTER TABLE alone (the caller checks the catalogue first).
QStringList EnsureColumnSql(const SqlDialect &dialect, const QString &table,
                            const ColumnDef &column);
// Creates the access table ERISIM once.
bool EnsureAccessTable();
// "CREATE [UNIQUE] INDEX" of `columns` (an expression list) that does nothing when the index
// exists; on SQL Server guarded by a look into sysindexes.
QString CreateIndexIfMissingSql(const SqlDialect &dialect, const QString &index,
                                const QString &table, const QString &columns, bool unique);
// The keys that keep two workstations from making the same row at once: one user per code and
// one access row per user. Created quietly when missing; a database that already holds
// duplicates keeps working without them (and gets them once the duplicates are gone).
void EnsureUniqueUserKeys();

// The form design and menu tables every company database has.
QList<ColumnDef> FormTableColumns();       // FORMLAR
QList<ColumnDef> FormDetailTableColumns(); // FORMDETAY
QList<ColumnDef> MenuTableColumns();       // TDMENU
QList<ColumnDef> ConnectionTableColumns(); // TDCONNSTR
QList<ColumnDef> AccessTableColumns();     // ERISIM

// Catalogue checks on the company database.
bool TableExists(const QString &table);
bool ColumnExists(const QString &table, const QString &column);

// The local currency's DOVIZ row ("TURK LIRASI") when it is missing; failures are swallowed.
void EnsureLocalCurrency(const QString &code);

// The start-up steps of the shared data module: an old SQLite file loses its collation
// (TurkishOrderSchema.h), then the audit log view, the access table and the unique user keys,
// the setup database and the form tables, in this order.
void RunStartupSchemaSteps();
