#pragma once

#include <QList>
#include <QString>

#include <optional>

// The invoice arithmetic: line discounts, three invoice-level discounts and three additions,
// VAT per line on the discounted amount, the optional five-decimal rounding and the rule that
// an invoice total may not be negative. Plain values in and out: no data set, no window.

// One line of FATISL as the totals read it.
struct InvoiceLine
{
    double ADET = 0;      // quantity
    double BFIYAT = 0;    // unit price before line discounts
    double SATIRIND = 0;  // first line discount %
    double SATIRIND2 = 0; // second line discount %, taken on what the first leaves
    double KDV = 0;       // VAT rate %
};

// What the header gives the totals: the first and third discount and addition are typed as
// amounts, the second ones as rates (empty: none given).
struct InvoiceHeader
{
    QString TURADI; // "PERAKENDE": prices include VAT
    double IND1 = 0;
    std::optional<double> INDORAN2;
    double IND3 = 0;
    double EK1 = 0;
    std::optional<double> EKORAN2;
    double EK3 = 0;
};

// The header values the totals give.
struct InvoiceTotals
{
    double TOPLAM = 0; // sum of price x quantity
    double SIND = 0;   // sum of line discounts
    double IND1 = 0, INDORAN1 = 0;
    double IND2 = 0, INDORAN2 = 0;
    double IND3 = 0, INDORAN3 = 0;
    double EK1 = 0, EKORAN1 = 0;
    double EK2 = 0, EKORAN2 = 0;
    double EK3 = 0, EKORAN3 = 0;
    double TINDEK = 0;  // additions minus invoice discounts
    double NTOPLAM = 0; // net total
    double KDV = 0;     // VAT
    double GTOPLAM = 0; // grand total
};

// Retail invoices ("PERAKENDE") have prices that include VAT.
bool IsRetailInvoice(const QString &turAdi);

// Five decimals (RoundDecimals) when the switch is on, x unchanged otherwise.
double FrYTL(double x, bool fiveDecimals);

// NFIYAT, the net unit price: BFIYAT after both line discounts, to five decimals.
double LineNetPrice(const InvoiceLine &line);
// TOPLAM of a line, the net line amount: BFIYAT x ADET after both line discounts, to five
// decimals.
double LineNetAmount(const InvoiceLine &line);

// The header totals from the lines:
//  1. TOPLAM = sum of BFIYAT x ADET; SIND = sum of the line discounts (no rounding).
//  2. A running amount R = TOPLAM - SIND; each invoice-level item in turn: INDORAN1 from IND1
//     on R; IND2 = RoundMoney(R x INDORAN2 / 100); INDORAN3 from IND3; EKORAN1 from EK1 (R now
//     less the discounts); EK2 = FrYTL(R x EKORAN2 / 100) (R now with EK1); EKORAN3 from EK3
//     (R with EK2). A rate derived from a zero running amount is 0.
//  3. TINDEK = additions - discounts; NTOPLAM = FrYTL(TOPLAM + TINDEK - SIND).
//  4. VAT per line on (FrYTL(a) - FrYTL(first discount) - FrYTL(second discount)) times the six
//     invoice-level factors, a = BFIYAT x ADET; x KDV / 100, or x KDV / (100 + KDV) for
//     "PERAKENDE"; KDV = FrYTL(sum).
//  5. GTOPLAM = NTOPLAM + KDV; for "PERAKENDE" GTOPLAM = NTOPLAM.
InvoiceTotals FaturaToplamBul(const InvoiceHeader &header, const QList<InvoiceLine> &lines,
                              bool fiveDecimals);

// The totals as they are stored and shown: every amount rounded to the cent (RoundMoney) and
// the sums made of the rounded parts, so that the shown totals add up: TINDEK = EK1 + EK2 + EK3
// - IND1 - IND2 - IND3, NTOPLAM = TOPLAM - SIND + TINDEK, GTOPLAM = NTOPLAM + KDV (NTOPLAM for
// "PERAKENDE"). Rates stay as they are.
InvoiceTotals StoredInvoiceTotals(const InvoiceTotals &totals, const QString &turAdi);

// The refusal of an invoice whose grand total is below 0.
QString NegativeInvoiceTotalText();
// The stored grand total of `totals` is below 0.
bool IsNegativeInvoiceTotal(const InvoiceTotals &totals, const QString &turAdi);

// One row of the VAT summary: per VAT rate, the taxable base, the VAT and the withheld VAT
// (this program records no withholding: 0).
struct VatSummaryRow
{
    double KDVORAN = 0;
    double MATRAH = 0;
    double KDVTUTAR = 0;
    double TEVKDVTUTAR = 0;
};
// The VAT summary of the invoice, one row per rate in rising order, each line's base and VAT
// computed as FaturaToplamBul computes them (so the VAT amounts add up to its KDV before the
// rounding of the sum).
QList<VatSummaryRow> InvoiceVatSummary(const InvoiceHeader &header, const QList<InvoiceLine> &lines,
                                       bool fiveDecimals);

// What is wrong with a typed line, as the Turkish message; empty when it may be saved. The
// quantity must be above 0, both line discounts and the VAT rate between 0 and 100. A price
// may be negative (a line that takes something off); the invoice total then guards.
QString InvoiceLineProblem(const InvoiceLine &line);
// What is wrong with the header's discounts and additions; empty when they may be saved. The
// amounts may not be negative; the second discount's rate is between 0 and 100 and the second
// addition's rate not negative.
QString InvoiceHeaderProblem(const InvoiceHeader &header);
