#pragma once

#include "business/members/PersonRules.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The rules of a sale contract (DTKONTRAT2) that need no database: its numbers, the price
// column of its sale kind, the agency commission, the amounts of its sale invoice, and what a
// contract needs before it is saved. Messages are the Turkish texts users see.

// Status codes of DURUMID (DTKONTRATDURUM): a new sale and the cancelled contract.
constexpr int ContractStatusSale = 0;
constexpr int ContractStatusCancelled = -1;

// Sale kinds of TAKSITSAYI: cash and instalments.
constexpr int SaleKindCash = 0;
constexpr int SaleKindInstalments = 1;

// Counters of the contract number ("S" + value + 10000) and the file number ("D" + ...).
inline const QString ContractNumberCounter = QStringLiteral("DTKontratNo");
inline const QString FileNumberCounter = QStringLiteral("DTDosyaNo");
// "S" and 1 give "S10001".
QString ContractNumberText(QChar prefix, int counterValue);
// The counter value a stored number was drawn at ("S10051" and 'S' give 51); nullopt for a
// number of another prefix or form ("S-7", "D10001", "S9999").
std::optional<int> ContractNumberCounterValue(QChar prefix, const QString &number);

// The DTODATIP price column of a sale kind: "TAKSITLIFIYATI" for any kind but 0, else
// "PESINFIYATI".
QString PriceColumn(int saleKind);

// The agency commission of a price at a rate (per cent), rounded to the cent; nullopt at rate 0,
// where a typed amount is kept.
std::optional<double> AgencyCommission(double price, double rate);

// The sale invoice of a price that includes 8 % VAT: one line at the net price rounded to the
// cent, and totals that add up to the price: gross = the price rounded to the cent, net =
// RoundMoney(gross / 1.08), vat = gross - net. 10 800 gives 10 000 + 800; 10 000 gives
// 9 259.26 + 740.74.
constexpr double SaleVatRate = 8;
struct SaleInvoiceAmounts
{
    double net = 0;
    double vat = 0;
    double gross = 0;
};
SaleInvoiceAmounts SaleInvoiceAmountsOf(double price);

// A cancellation needs a reason of at least 10 characters (blanks around it not counted).
constexpr int MinimumCancellationReason = 10;
bool IsCancellationReasonTooShort(const QString &reason);

// What a contract needs before it is saved, in this order: a member (UYEID), a property type
// (DTODATIPID) and a price above zero (SATISFIYAT). The first missing one with its message.
std::optional<FieldProblem>
FirstContractProblem(const std::function<QVariant(const QString &field)> &valueOf);

// Messages.
QString CancellationInvoiceText();   // the member's account has an invoice
QString CancellationMovementsText(); // ... has movements
QString CancellationReasonText();    // the reason is too short
QString DeletionForbiddenText();     // the setting forbids deleting contracts
QString DeletionInvoiceText();
QString DeletionMovementsText();
QString NoMemberAccountText(); // "Fatura Kes" on a member without an account
QString NoSalePriceText();     // "Fatura Kes" without a price
QString RoomMissingText(const QString &room);
