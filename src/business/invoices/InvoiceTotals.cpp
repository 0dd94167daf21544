/*
 * Computes invoice totals from plain header and line values. FaturaToplamBul sums the line amounts
 * and line discounts. It then carries a running amount through the three discounts and three
 * additions: for each item typed as an amount it derives a rate, and for each item typed as a rate
 * it derives an amount. VAT is summed per line on the discounted base, scaled by the product of
 * those six rates. StoredInvoiceTotals rounds the results to cents and rebuilds the sums from the
 * rounded parts. IsNegativeInvoiceTotal and InvoiceVatSummary build on these two functions, and
 * the two Problem functions check typed values before they are saved.
 */
#include "business/invoices/InvoiceTotals.h"

#include "core/Money.h"
#include "core/Translate.h"

#include <QMap>

#include <cmath>

namespace {

// A running amount this close to 0 counts as 0: a rate derived from it is 0.
constexpr double kZeroAmount = 1e-9;

// The percentage that `amount` is of `running`: 90 on 900 gives 10. When running is near zero the
// rate is 0, which avoids a division that would give an infinite or huge rate.
double rateOf(double amount, double running)
{
    return std::abs(running) < kZeroAmount ? 0 : amount * 100 / running;
}

double lineGross(const InvoiceLine &line)
{
    return line.BFIYAT * line.ADET;
}

// The line's discount without rounding: the first rate on the gross amount, the second on
// what the first leaves.
double lineDiscount(const InvoiceLine &line)
{
    // Example: a = 100, SATIRIND 10, SATIRIND2 20 gives 10 + 90 x 20 / 100 = 28, the same as 100
    // minus the chained net of 72.
    const double a = lineGross(line);
    return a * line.SATIRIND / 100 + ((100 - line.SATIRIND) * a / 100) * line.SATIRIND2 / 100;
}

// The product of the six invoice-level factors that every line's VAT base is taken with.
double invoiceFactor(const InvoiceTotals &t)
{
    // Turns the derived invoice-level rates into one multiplier for each line's base: INDORAN1 10
    // and EKORAN1 5 (others 0) give 0.9 x 1.05 = 0.945.
    return (1 - t.INDORAN1 / 100) * (1 - t.INDORAN2 / 100) * (1 - t.INDORAN3 / 100)
           * (1 + t.EKORAN1 / 100) * (1 + t.EKORAN2 / 100) * (1 + t.EKORAN3 / 100);
}

struct LineVat
{
    double base = 0;
    double vat = 0;
};

// Unlike lineDiscount, the gross and each discount are passed through FrYTL separately before
// subtracting. With retail prices the VAT is taken out of the base: a base of 118 at KDV 18 gives
// 18. Otherwise it is added on top: a base of 100 at 18 gives 18.
LineVat lineVat(const InvoiceLine &line, double factor, bool retail, bool fiveDecimals)
{
    const double a = lineGross(line);
    const double g = FrYTL(a, fiveDecimals);
    const double d1 = FrYTL(a * line.SATIRIND / 100, fiveDecimals);
    const double d2 = FrYTL(line.SATIRIND2 * ((100 - line.SATIRIND) * a / 100) / 100, fiveDecimals);
    LineVat result;
    result.base = (g - (d1 + d2)) * factor;
    result.vat = retail ? result.base * line.KDV / (100 + line.KDV) : result.base * line.KDV / 100;
    return result;
}

double cents(double amount)
{
    return RoundMoney(amount);
}

Decimal exact(double amount)
{
    return Decimal::fromDouble(amount);
}

// Written as a negated in-range test because value < low || value > high would let NaN pass.
bool outside(double value, double low, double high)
{
    return !(value >= low && value <= high); // NaN is outside too
}

} // namespace

bool IsRetailInvoice(const QString &turAdi)
{
    // Trimmed, so spaces around the stored type name still match.
    return turAdi.trimmed() == QLatin1String("PERAKENDE");
}

double FrYTL(double x, bool fiveDecimals)
{
    return fiveDecimals ? RoundDecimals(5, x) : x;
}

// Example: BFIYAT 50, SATIRIND 10, SATIRIND2 20 gives 0.9 x 50 x 0.8 = 36.
double LineNetPrice(const InvoiceLine &line)
{
    return RoundDecimals(5,
                         (100 - line.SATIRIND) / 100 * line.BFIYAT * (100 - line.SATIRIND2) / 100);
}

// Same chain as LineNetPrice times ADET: with ADET 3 the example above gives 108.
double LineNetAmount(const InvoiceLine &line)
{
    return RoundDecimals(5, line.BFIYAT * line.ADET * (100 - line.SATIRIND) / 100
                                * (100 - line.SATIRIND2) / 100);
}

InvoiceTotals FaturaToplamBul(const InvoiceHeader &header, const QList<InvoiceLine> &lines,
                              bool fiveDecimals)
{
    InvoiceTotals t;
    for (const InvoiceLine &line : lines) {
        t.TOPLAM += lineGross(line);
        t.SIND += lineDiscount(line);
    }

    // Example: TOPLAM 1000, SIND 100 gives a running amount of 900. IND1 90 then gives INDORAN1 10
    // and leaves 810. A rate of 10 for INDORAN2 then gives IND2 81 and leaves 729.
    double running = t.TOPLAM - t.SIND;
    t.IND1 = header.IND1;
    t.INDORAN1 = rateOf(t.IND1, running);
    running -= t.IND1;
    t.INDORAN2 = header.INDORAN2.value_or(0);
    // IND2 is computed only when a rate was typed and is rounded with RoundMoney, while EK2 below
    // goes through FrYTL.
    t.IND2 = header.INDORAN2 ? RoundMoney(running * t.INDORAN2 / 100) : 0;
    running -= t.IND2;
    t.IND3 = header.IND3;
    t.INDORAN3 = rateOf(t.IND3, running);
    running -= t.IND3;
    t.EK1 = header.EK1;
    t.EKORAN1 = rateOf(t.EK1, running);
    // Additions raise the running amount, so each later rate is taken on the amount after the
    // earlier items.
    running += t.EK1;
    t.EKORAN2 = header.EKORAN2.value_or(0);
    t.EK2 = header.EKORAN2 ? FrYTL(running * t.EKORAN2 / 100, fiveDecimals) : 0;
    running += t.EK2;
    t.EK3 = header.EK3;
    t.EKORAN3 = rateOf(t.EK3, running);

    // Signed: discounts count negative and additions positive.
    t.TINDEK = -(t.IND1 + t.IND2 + t.IND3) + t.EK1 + t.EK2 + t.EK3;
    t.NTOPLAM = FrYTL(t.TOPLAM + t.TINDEK - t.SIND, fiveDecimals);

    const bool retail = IsRetailInvoice(header.TURADI);
    // The factor is built from the derived rates, so each line's VAT base carries its proportional
    // share of the invoice-level items.
    const double factor = invoiceFactor(t);
    double vat = 0;
    for (const InvoiceLine &line : lines)
        vat += lineVat(line, factor, retail, fiveDecimals).vat;
    t.KDV = FrYTL(vat, fiveDecimals);
    // For retail the VAT is already inside NTOPLAM, so it is not added again.
    t.GTOPLAM = retail ? t.NTOPLAM : t.NTOPLAM + t.KDV;
    return t;
}

InvoiceTotals StoredInvoiceTotals(const InvoiceTotals &totals, const QString &turAdi)
{
    // Rounds exactly the nine stored amounts. Rates and the three sums are not rounded here; the
    // sums are rebuilt below.
    InvoiceTotals s = totals;
    for (double *amount :
         {&s.TOPLAM, &s.SIND, &s.IND1, &s.IND2, &s.IND3, &s.EK1, &s.EK2, &s.EK3, &s.KDV})
        *amount = cents(*amount);
    // The sums are taken on Decimal values of the rounded amounts rather than on doubles.
    const Decimal additions = exact(s.EK1) + exact(s.EK2) + exact(s.EK3) - exact(s.IND1)
                              - exact(s.IND2) - exact(s.IND3);
    const Decimal net = exact(s.TOPLAM) - exact(s.SIND) + additions;
    s.TINDEK = additions.toDouble();
    s.NTOPLAM = net.toDouble();
    s.GTOPLAM = IsRetailInvoice(turAdi) ? s.NTOPLAM : (net + exact(s.KDV)).toDouble();
    return s;
}

QString NegativeInvoiceTotalText()
{
    return TranslateText(QStringLiteral("Fatura toplamı negatif olmamalı!"));
}

bool IsNegativeInvoiceTotal(const InvoiceTotals &totals, const QString &turAdi)
{
    // Decides on the stored, cent-rounded grand total rather than on the raw one from
    // FaturaToplamBul.
    return StoredInvoiceTotals(totals, turAdi).GTOPLAM < 0;
}

QList<VatSummaryRow> InvoiceVatSummary(const InvoiceHeader &header, const QList<InvoiceLine> &lines,
                                       bool fiveDecimals)
{
    // The full totals are computed only to obtain the derived rates that invoiceFactor needs.
    const InvoiceTotals totals = FaturaToplamBul(header, lines, fiveDecimals);
    const bool retail = IsRetailInvoice(header.TURADI);
    const double factor = invoiceFactor(totals);
    // Keyed on the VAT rate as a double, so the rows come out in rising rate order and any two
    // different rates get separate rows.
    QMap<double, VatSummaryRow> byRate;
    for (const InvoiceLine &line : lines) {
        const LineVat v = lineVat(line, factor, retail, fiveDecimals);
        // The first use of a rate inserts a zeroed row.
        VatSummaryRow &row = byRate[line.KDV];
        row.KDVORAN = line.KDV;
        row.MATRAH += v.base;
        row.KDVTUTAR += v.vat;
    }
    return byRate.values();
}

QString InvoiceLineProblem(const InvoiceLine &line)
{
    // Written as !(x > 0), so NaN fails the check too.
    if (!(line.ADET > 0))
        return TranslateText(QStringLiteral("Adet sıfırdan büyük olmalı."));
    if (!std::isfinite(line.BFIYAT))
        return TranslateText(QStringLiteral("Birim fiyat geçerli bir sayı olmalı."));
    if (outside(line.SATIRIND, 0, 100) || outside(line.SATIRIND2, 0, 100))
        return TranslateText(QStringLiteral("Satır indirim oranı 0 ile 100 arasında olmalı."));
    if (outside(line.KDV, 0, 100))
        return TranslateText(QStringLiteral("KDV oranı 0 ile 100 arasında olmalı."));
    return {};
}

QString InvoiceHeaderProblem(const InvoiceHeader &header)
{
    // The negated tests refuse NaN as well as negative amounts.
    for (const double amount : {header.IND1, header.IND3}) {
        if (!(amount >= 0))
            return TranslateText(QStringLiteral("İndirim tutarı negatif olamaz."));
    }
    for (const double amount : {header.EK1, header.EK3}) {
        if (!(amount >= 0))
            return TranslateText(QStringLiteral("Masraf tutarı negatif olamaz."));
    }
    // The optional rates are checked only when they were typed.
    if (header.INDORAN2 && outside(*header.INDORAN2, 0, 100))
        return TranslateText(QStringLiteral("İndirim oranı 0 ile 100 arasında olmalı."));
    if (header.EKORAN2 && !(*header.EKORAN2 >= 0))
        return TranslateText(QStringLiteral("Masraf oranı negatif olamaz."));
    return {};
}
