#pragma once

#include "core/db/SqlDialect.h"

#include <QList>
#include <QString>

// The tables, views, counter routine and trigger that the business data module creates and
// upgrades, and the invoice totals statement. Statement texts are composed per backend; the SQL
// Server texts keep the program's own shape.

struct BusinessTable
{
    QString name;
    QString key;
    QList<ColumnDef> columns;
};
// The fourteen timeshare tables in creation order.
QList<BusinessTable> BusinessTables();
// Creates the table with its key when it is missing (statements through RunSQL, the SQL Server
// key statement through RunSQLQuiet). True when the table exists afterwards.
bool CreateBusinessTable(const BusinessTable &table);

// A one-time step that adds columns (only the missing ones; see RunOnceAddColumns).
struct ColumnStep
{
    QString name;
    QString table;
    QList<ColumnDef> columns;
    QString sqlServerText; // the program's own statement when every column is missing
};
QList<ColumnStep> ContractColumnSteps(); // before the counter routine
QList<ColumnStep> LaterColumnSteps();    // the further steps

struct BusinessView
{
    QString name;
    QString version;
    QString body;
};
// STDIDS, VW_DTUYELOOKUP, VW_DTPERSONELLOOKUP, VW_DTKASABANKA, VW_DTODADURUM in this order.
QList<BusinessView> BusinessViews(const SqlDialect &dialect);

// The statement that writes the contract statuses into DTKONTRATDURUM (missing ones only).
QString ContractStatusSql();

// The indexes that find a contract by its contract and file number (a number drawn is checked
// against the stored ones).
QStringList ContractNumberIndexSql(const SqlDialect &dialect);

// SPREADID: draws the next value of a named counter of SAYACLAR inside the database.
inline const QString SpreadIdVersion = QStringLiteral("2");
QString SpreadIdBody(const SqlDialect &dialect);

// The member trigger: every inserted or updated guest without a current account gets one
// (title from the name, code = MID, address, telephones, tax and identity numbers copied) and
// every guest without a web user gets one, whose password is the hashed initial web password
// setting (no password while the setting is empty or not yet hashed).
inline const QString MemberTriggerTable = QStringLiteral("MISAFIR");
inline const QString MemberTriggerSuffix = QStringLiteral("CARI_STDUSER_EKLE");
inline const QString MemberTriggerVersion = QStringLiteral("1");
QString MemberTriggerBody(const SqlDialect &dialect, const QString &programName);

// The configuration of the members' initial web password.
inline const QString BusinessSection = QStringLiteral("Derev Ozira");
inline const QString WebPasswordKey = QStringLiteral("Uye Web Ilk Sifresi");

// Recomputes TOPLAM, SIND, KDV and GTOPLAM of one invoice from its lines.
QString InvoiceTotalsSql(const SqlDialect &dialect, qint64 invoiceId);
