#pragma once

#include "business/invoices/OpenInvoice.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

class TDDSet;
class TVorlindDB;

// The rules of the payment dialog ("Ödeme Al"): one account movement of CARIISL, a collection
// credited to an account and paid into a counter account (cash desk, bank or another account).
//
// Opening it: the caller sets PaymentFilter (DataModule.h) and opens the dialog by its class:
//   new movement:  PaymentFilter.clear();                   OpenStdForm("TFOdemeAl", -1, {}, true)
//   edit one:      PaymentFilter = PaymentFilterFor(id);    OpenStdForm("TFOdemeAl", 1, {}, true)
// The result is 1 when the movement was saved. While the invoice form is open (OpenInvoice.h),
// a new movement is proposed as a payment of its invoice.

// "CARIISLID=0" + id: the filter that opens movement `movementId`.
QString PaymentFilterFor(int movementId);
// The movement a payment filter names (as PaymentFilterFor writes it); nullopt for an empty
// text, or one that names no movement id. The id is bound when the movement is read.
std::optional<int> PaymentMovementId(const QString &filter);

// The values of a new movement: TARIH, ILKTARIH, KTARIH today; KYAPAN and KYAPANID the user's id;
// MODUL 256; DOVIZ the main currency; GERCEKLESTI 1; SUBEID the business branch.
void SetNewPaymentDefaults(TDDSet &payment, const QDate &today, int userId, const QString &currency,
                           const QString &branchId);

// What is still open of an invoice on its account: debit minus credit of the statement rows of
// the invoice (the invoice itself and the movements that carry its FATID). Without an account,
// or when nothing is open any more (below 0), the invoice's grand total.
double InvoiceOpenBalance(TVorlindDB &db, const OpenInvoice &invoice);
// A new movement as the payment of `invoice`: its account, FATCOUNTER, "KASA", the open balance
// as "Ödeme" and "<FATNO> Nolu<dd.mm.yyyy> Tarihli Fatura Ödemesi" as the description.
void ProposeInvoicePayment(TDDSet &payment, TVorlindDB &db, const OpenInvoice &invoice);

// What the user typed, as the checks read it.
struct PaymentInput
{
    QVariant account;        // CARIID
    QVariant counterAccount; // CARIID2
    QVariant credit;         // ALACAK, "Ödeme"
    QVariant debit;          // BORC, which the dialog does not show
    QDate date;              // TARIH
    QDate storedDate;        // TARIH as stored, for a movement being edited
    bool realised = true;    // GERCEKLESTI
};
// The first rule the movement breaks, as the Turkish message; empty when it may be saved.
// A movement dated before today must be realised and one dated after today may not be; no
// movement may be dated before `lockDate`, nor may one stored before it be changed; both
// accounts are needed and must differ; the payment must be above 0 (a movement that carries a
// debit may have no credit).
QString PaymentProblem(const PaymentInput &input, const QDate &today, const QDate &lockDate);

// Saves the movement being edited or added in one transaction: an empty "Evrak No" first gets
// the next "ODEMEALEVRAKNO" number, the amounts are rounded to the cent (and copied into DBORC
// and DALACAK when the movement is in `localCurrency`), then the row is written. False with the
// reason in `error` when it was refused; nothing is written then and the record keeps what was
// typed.
bool SavePayment(TDDSet &payment, const QString &localCurrency, QString *error);
