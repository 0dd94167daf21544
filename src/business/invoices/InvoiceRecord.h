#pragma once

#include "business/invoices/InvoiceTotals.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TDDSet;
class TVorlindDB;

// The rules of the invoice record over its data sets: the header (FATURA) and its lines
// (FATISL). The invoice form calls them; they need no window.

// The values computed on the form and never stored: TINDEK, NTOPLAM and DGTOPLAM of the header,
// NFIYAT and TOPLAM of a line. Added before the data sets open; rows read get them computed.
void AddInvoiceComputedFields(TDDSet &header);
void AddInvoiceLineComputedFields(TDDSet &lines);

// A new invoice: TARIH today, SAAT and KTARIH now, TUR -1, TURADI "SATIŞ", USERID, FIPTAL 0,
// IRSALIYE false, the main currency at rate 1, MODUL 256 and the business branch.
void SetNewInvoiceDefaults(TDDSet &header, const QDateTime &now, int userId,
                           const QString &currency, const QString &branchId);
// The account `header` names now (CARIID other than 0 and -1) gives its title, addresses, tax
// office and number, its city as ADRES3, and VADE = TARIH (today when empty) + the account's
// term in days. False, with nothing changed, when there is no such account.
bool CopyInvoiceAccount(TDDSet &header, TVorlindDB &db, const QDate &today);
// A line has an account to copy: neither empty nor 0 nor -1.
bool IsInvoiceAccount(const QVariant &account);

// A new line: one "Adet" of a free-text line (STOKID -1).
void SetNewInvoiceLineDefaults(TDDSet &lines);
// A line about to be kept: checked (a refusal raises EException with the Turkish message), then
// ARATOPLAM (BFIYAT x ADET, to the cent), FBIRIM, FBFIYAT and FADET filled in where empty or 0,
// and NFIYAT and TOPLAM computed.
void PrepareInvoiceLine(TDDSet &lines);

// The values of the header the totals read, as stored or typed.
InvoiceHeader InvoiceHeaderOf(const TDDSet &header);
// The lines of the invoice in the lines data set (every row read first). The current line
// counts as typed (`Typed`, its post is under way), not at all (`Left`, its delete is under
// way) or as stored (`Stored`; a new line not yet kept does not count).
enum class CurrentLine { Stored, Typed, Left };
QList<InvoiceLine> InvoiceLinesOf(TDDSet &lines, CurrentLine current);

// Writes totals into the header (puts it in edit state when it is browsing): the stored amounts
// of StoredInvoiceTotals and the computed TINDEK, NTOPLAM and DGTOPLAM.
void ApplyInvoiceTotals(TDDSet &header, const InvoiceTotals &totals);

// Before an invoice is deleted, in the delete's transaction: its examination cards are
// released (HTETKIKKART.DOSYATIPI = 0) and its lines deleted. A failure raises EException, and
// the delete is then undone whole.
void DeleteInvoiceDetails(TVorlindDB &db, const QVariant &invoiceId);

// The payments of an invoice in the statement view: the movements of its account that carry
// its FATID, without the invoice's own row. The ids are bound (":CARIID", ":FATID").
void SetUpInvoicePayments(TDDSet &payments, const QVariant &account, const QVariant &invoiceId);
