#pragma once

#include <QString>
#include <QVariantMap>

class TVorlindDB;
class WorkerPrompts;

// The operations a worker process runs on its own connection, as a workstation would, each
// through the routines (or the window) the program uses for it. `values` names the rows they
// work on. False with the reason in `error`.

// "Cari Hesaba Aktar" of contract `contract` ("contractNo") to account `account`.
bool RunPlanTransfer(TVorlindDB &db, const QVariantMap &values, QString *error);
// A new invoice of account `account` with `lines` lines ("Satır 1", ...) typed into the invoice
// window and saved; `grandTotal` receives the total the window shows after the save.
bool RunInvoiceSave(const QVariantMap &values, const WorkerPrompts &prompts, QString *error,
                    double *grandTotal = nullptr);
// A payment of `amount` from account `account` into cash desk `cash`, described `text`.
bool RunPayment(TVorlindDB &db, const QVariantMap &values, QString *error);

// What a workstation did in its session: the operations that were saved and their money in
// kuruş, and the reasons of those that were not.
struct StationTotals
{
    int contracts = 0;
    int invoices = 0;
    long long invoiceCents = 0;
    int transfers = 0;
    long long transferCents = 0;
    int payments = 0;
    long long paymentCents = 0;
    QStringList failures;

    QString text() const;
};
// Sells for `seconds` seconds, in turns: a contract of property type `type` to one of the
// members `members` (comma separated), its sale invoice, its plan of `instalments` instalments
// transferred to the account, a payment of its last instalment into cash desk `cash`, and an
// invoice of two lines typed into the invoice window.
StationTotals RunStation(TVorlindDB &db, const QVariantMap &values, const WorkerPrompts &prompts);
