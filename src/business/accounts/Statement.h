#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TDDSet;
class TVorlindDB;

// The account statement's data: the rows of QKPM_CARIISLEM (LedgerSchema.h) with the running
// balance BAKIYE.

// Makes `statement` a statement: the view in its order, read in blocks by the row key when the
// view has one (the front-office view on SQL Server may not: it is then ordered by TARIH and
// CARIISLID), and BAKIYE computed as the rows are read: it starts at 0 at every opening and
// each row adds its BORC minus ALACAK, as exact decimals. The rows are therefore read in the
// statement's order only; a list sorted otherwise is sorted in memory (DataGrid). The ids of
// its filter ("CARIID=0" + id) are bound (IdFilter.h).
void SetUpStatement(TDDSet &statement, TVorlindDB &db);

// A row of the statement as the delete reads it.
struct StatementRow
{
    QString source; // KAYNAK: "CARIISL" or "FATURA"
    int movementId; // CARIISLID
    QDate date;     // TARIH
    QString text;   // how the row is named in a message
};
// Why the row may not be deleted here; empty when it may. Invoices are deleted in the invoice
// form; movements of a locked period (before `lockDate`) stay.
QString StatementRowDeleteProblem(const StatementRow &row, const QDate &lockDate);
// Deletes the movements of `movementIds` (each once, with its audit row) in one transaction:
// all or none. False with the reason in `error`.
bool DeleteMovements(TVorlindDB &db, const QList<int> &movementIds, QString *error);
