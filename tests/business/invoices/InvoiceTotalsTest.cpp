/*
 * Checks FaturaToplamBul and the functions around it against hand-worked invoices, using one line
 * of 2 x 100 with 10 % and 5 % line discounts and 18 % VAT (net 171) as the base for most cases.
 * Table cases compare the six totals fields, and later tests check the derived rates and amounts,
 * cent rounding in StoredInvoiceTotals, refusal of negative grand totals, the per-rate VAT summary
 * and the validation texts. Every call is a pure function of a header, a list of lines and the
 * five-decimal switch, so the tests share no state beyond the helpers below.
 */
#include "business/invoices/InvoiceTotals.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Tolerance for totals built from products and quotients such as 171 x 18 / 118, which cannot be
// compared exactly.
constexpr double kExact = 1e-9;

// The one line of the worked cases: 2 x 100 at 10 % and 5 % line discounts and 18 % VAT.
InvoiceLine discountedLine()
{
    // Aggregate order as used throughout: quantity, unit price, first and second line discount
    // rate, VAT rate. 200 less 10 % is 180, less 5 % is 171.
    return {2, 100, 10, 5, 18};
}

// A header of the sale type. The retail case differs only in TURADI, and its totals show that this
// type decides whether VAT is added on top or taken out of the net.
InvoiceHeader sale()
{
    InvoiceHeader h;
    h.TURADI = QStringLiteral("SATIŞ");
    return h;
}

// One table row: the header and lines passed to FaturaToplamBul, the five-decimal switch passed as
// its third argument, and the expected totals.
struct TotalsCase
{
    const char *name;
    InvoiceHeader header;
    QList<InvoiceLine> lines;
    bool fiveDecimals;
    InvoiceTotals expected; // the fields compared below
};

// Sets only the six fields the loop compares; the rate and amount fields keep their defaults and
// are checked in other tests.
InvoiceTotals expect(double toplam, double sind, double tindek, double ntoplam, double kdv,
                     double gtoplam)
{
    InvoiceTotals t;
    t.TOPLAM = toplam;
    t.SIND = sind;
    t.TINDEK = tindek;
    t.NTOPLAM = ntoplam;
    t.KDV = kdv;
    t.GTOPLAM = gtoplam;
    return t;
}

} // namespace

TEST(InvoiceTotalsTest, TheWorkedCasesOfLinesDiscountsAdditionsAndVat)
{
    InvoiceHeader retail = sale();
    retail.TURADI = QStringLiteral("PERAKENDE");
    InvoiceHeader firstDiscount = sale();
    firstDiscount.IND1 = 17.1;
    InvoiceHeader secondDiscount = sale();
    secondDiscount.INDORAN2 = 10;
    InvoiceHeader secondAndThird = secondDiscount;
    secondAndThird.IND3 = 15.39;
    InvoiceHeader additions = sale();
    // TINDEK is signed: additions add to it (17.1 + 18.81 + 20.691 = 56.601, net 227.601), while
    // discounts make it negative.
    additions.EK1 = 17.1;   // 10 % of 171
    additions.EKORAN2 = 10; // of 188.1
    additions.EK3 = 20.691; // 10 % of 206.91
    // A price of 10800 / 1.08 = 10000, so that 8 % VAT lands on a round 800 and a grand total of
    // 10800.
    const InvoiceLine contractLine{1, 10800 / 1.08, 0, 0, 8};

    const TotalsCase cases[] = {
        {"sale", sale(), {discountedLine()}, false, expect(200, 29, 0, 171, 30.78, 201.78)},
        {"retail: VAT included",
         retail,
         {discountedLine()},
         false,
         expect(200, 29, 0, 171, 171.0 * 18 / 118, 171)},
        {"first discount as an amount",
         firstDiscount,
         {discountedLine()},
         false,
         expect(200, 29, -17.1, 153.9, 27.702, 181.602)},
        {"second discount as a rate",
         secondDiscount,
         {discountedLine()},
         false,
         expect(200, 29, -17.1, 153.9, 27.702, 181.602)},
        {"second and third discounts",
         secondAndThird,
         {discountedLine()},
         false,
         expect(200, 29, -32.49, 138.51, 138.51 * 0.18, 138.51 * 1.18)},
        {"three additions",
         additions,
         {discountedLine()},
         false,
         expect(200, 29, 17.1 + 18.81 + 20.691, 227.601, 227.601 * 0.18, 227.601 * 1.18)},
        {"contract sale invoice",
         sale(),
         {contractLine},
         false,
         expect(10000, 0, 0, 10000, 800, 10800)},
        {"five decimals on",
         sale(),
         {{1, 33.333333333, 0, 0, 0}},
         true,
         expect(33.333333333, 0, 0, 33.33333, 0, 33.33333)},
        {"five decimals off",
         sale(),
         {{1, 33.333333333, 0, 0, 0}},
         false,
         expect(33.333333333, 0, 0, 33.333333333, 0, 33.333333333)},
        {"no lines", sale(), {}, false, expect(0, 0, 0, 0, 0, 0)},
        {"lines at two rates",
         sale(),
         {{1, 100, 0, 0, 18}, {3, 10, 0, 0, 8}},
         false,
         expect(130, 0, 0, 130, 18 + 2.4, 150.4)},
    };
    // Each case traces, for example, sale: TOPLAM 200, SIND 200 - 171 = 29, NTOPLAM 171, KDV 171 x
    // 0.18 = 30.78, GTOPLAM 201.78; with five decimals on, only NTOPLAM and GTOPLAM are cut to
    // 33.33333 while TOPLAM keeps the raw price.
    for (const TotalsCase &c : cases) {
        // Names the failing case, since every case shares the same six EXPECT lines.
        SCOPED_TRACE(c.name);
        const InvoiceTotals t = FaturaToplamBul(c.header, c.lines, c.fiveDecimals);
        EXPECT_NEAR(t.TOPLAM, c.expected.TOPLAM, kExact);
        EXPECT_NEAR(t.SIND, c.expected.SIND, kExact);
        EXPECT_NEAR(t.TINDEK, c.expected.TINDEK, kExact);
        EXPECT_NEAR(t.NTOPLAM, c.expected.NTOPLAM, kExact);
        EXPECT_NEAR(t.KDV, c.expected.KDV, kExact);
        EXPECT_NEAR(t.GTOPLAM, c.expected.GTOPLAM, kExact);
    }
}

TEST(InvoiceTotalsTest, RatesAndAmountsDerivedFromEachOtherOnTheRunningAmount)
{
    InvoiceHeader h = sale();
    h.IND1 = 17.1;
    InvoiceTotals t = FaturaToplamBul(h, {discountedLine()}, false);
    // The rate is the amount over the running net it was taken on: 17.1 / 171 x 100 = 10.
    EXPECT_NEAR(t.INDORAN1, 10, kExact);

    h = sale();
    h.INDORAN2 = 10;
    t = FaturaToplamBul(h, {discountedLine()}, false);
    // Exact equality: the amount derived from a rate is rounded to the cent, so 10 % of 171 must
    // come out as exactly 17.1.
    EXPECT_DOUBLE_EQ(t.IND2, 17.1);
    h.IND3 = 15.39;
    t = FaturaToplamBul(h, {discountedLine()}, false);
    // The third discount's base is the net after the second: 15.39 / 153.9 = 10 %.
    EXPECT_NEAR(t.INDORAN3, 10, kExact) << "taken on 171 - 17.1";
    // The VAT base is the net total: 138.51 x 18 %.
    const QList<VatSummaryRow> summary = InvoiceVatSummary(h, {discountedLine()}, false);
    ASSERT_EQ(summary.size(), 1);
    EXPECT_NEAR(summary.first().MATRAH, 138.51, kExact);
    EXPECT_NEAR(summary.first().MATRAH, t.NTOPLAM, kExact);

    // The second discount's amount is rounded to the cent, halves up: 10 % of 1.25 is 0.125.
    h = sale();
    h.INDORAN2 = 10;
    t = FaturaToplamBul(h, {{1, 1.25, 0, 0, 0}}, false);
    // Checked exactly, so any half-down or unrounded result would fail.
    EXPECT_DOUBLE_EQ(t.IND2, 0.13);

    // The second addition follows the five-decimal switch: 1/3 % of 100.
    h = sale();
    h.EKORAN2 = 1.0 / 3;
    // 1/3 % of 100 is 0.333...; with the switch on it is cut to 0.33333, with it off it stays the
    // full fraction.
    EXPECT_NEAR(FaturaToplamBul(h, {{1, 100, 0, 0, 0}}, true).EK2, 0.33333, 1e-12);
    EXPECT_NEAR(FaturaToplamBul(h, {{1, 100, 0, 0, 0}}, false).EK2, 1.0 / 3, 1e-12);

    // A rate taken on nothing is 0, not a division by zero.
    h = sale();
    h.IND1 = 5;
    h.EK1 = 5;
    h.IND3 = 5;
    t = FaturaToplamBul(h, {}, false);
    // With no lines every running base is 0. INDORAN1 and EKORAN3 must be exactly 0, while EKORAN1
    // and INDORAN3 need only be finite.
    EXPECT_EQ(t.INDORAN1, 0);
    EXPECT_TRUE(std::isfinite(t.EKORAN1));
    EXPECT_TRUE(std::isfinite(t.INDORAN3));
    h = sale();
    h.EK3 = 5;
    t = FaturaToplamBul(h, {}, false);
    EXPECT_EQ(t.EKORAN3, 0);
}

TEST(InvoiceTotalsTest, StoredTotalsAreCentsThatAddUp)
{
    InvoiceHeader h = sale();
    h.IND1 = 17.1;
    const InvoiceTotals s
        = StoredInvoiceTotals(FaturaToplamBul(h, {discountedLine()}, false), h.TURADI);
    EXPECT_DOUBLE_EQ(s.NTOPLAM, 153.9);
    EXPECT_DOUBLE_EQ(s.KDV, 27.7);
    EXPECT_DOUBLE_EQ(s.GTOPLAM, 181.6);
    EXPECT_NEAR(s.INDORAN1, 10, kExact) << "rates are not amounts";

    // Parts that each round up: the grand total is the sum of what is shown, 10.01 + 1.01.
    InvoiceTotals halves;
    halves.TOPLAM = 10.005;
    halves.NTOPLAM = 10.005;
    halves.KDV = 1.005;
    halves.GTOPLAM = 11.01;
    // The grand total is rebuilt from the rounded parts (10.01 + 1.01 = 11.02) instead of rounding
    // the given 11.01.
    const InvoiceTotals shown = StoredInvoiceTotals(halves, QStringLiteral("SATIŞ"));
    EXPECT_DOUBLE_EQ(shown.NTOPLAM, 10.01);
    EXPECT_DOUBLE_EQ(shown.KDV, 1.01);
    EXPECT_DOUBLE_EQ(shown.GTOPLAM, 11.02);
    // For the retail type the grand total is the rounded net alone, since VAT is already inside
    // it.
    EXPECT_DOUBLE_EQ(StoredInvoiceTotals(halves, QStringLiteral("PERAKENDE")).GTOPLAM, 10.01);
}

TEST(InvoiceTotalsTest, ANegativeGrandTotalIsRefused)
{
    const InvoiceLine refund{1, -250, 0, 0, 18};
    // 201.78 is positive. Adding the refund line gives 171 - 250 = -79 net, and -93.22 with VAT.
    EXPECT_FALSE(IsNegativeInvoiceTotal(FaturaToplamBul(sale(), {discountedLine()}, false),
                                        QStringLiteral("SATIŞ")));
    EXPECT_TRUE(IsNegativeInvoiceTotal(FaturaToplamBul(sale(), {discountedLine(), refund}, false),
                                       QStringLiteral("SATIŞ")));
    // A discount larger than the lines.
    InvoiceHeader h = sale();
    h.IND1 = 250;
    // A discount amount of 250 on a net of 171 leaves -79 before VAT.
    EXPECT_TRUE(IsNegativeInvoiceTotal(FaturaToplamBul(h, {discountedLine()}, false), h.TURADI));
    // Less than half a cent below 0 is 0.
    EXPECT_FALSE(IsNegativeInvoiceTotal(FaturaToplamBul(sale(), {{1, -0.004, 0, 0, 0}}, false),
                                        QStringLiteral("SATIŞ")));
    EXPECT_EQ(NegativeInvoiceTotalText(), QStringLiteral("Fatura toplamı negatif olmamalı!"));
}

TEST(InvoiceTotalsTest, LineValuesAndTheVatSummaryPerRate)
{
    // 100 x 0.9 x 0.95 = 85.5 per unit, and 2 units make 171.
    EXPECT_DOUBLE_EQ(LineNetPrice(discountedLine()), 85.5);
    EXPECT_DOUBLE_EQ(LineNetAmount(discountedLine()), 171);
    // Without any switch, the line net price is cut to five decimals.
    EXPECT_DOUBLE_EQ(LineNetPrice({1, 33.333333333, 0, 0, 0}), 33.33333);
    EXPECT_DOUBLE_EQ(FrYTL(2.0 / 3, true), 0.66667);
    EXPECT_DOUBLE_EQ(FrYTL(2.0 / 3, false), 2.0 / 3);

    InvoiceHeader h = sale();
    h.INDORAN2 = 10;
    // Gross bases are 200 at 18 % (100, plus 200 less 50 %) and 100 at 8 %. The 10 % header
    // discount is spread over them in proportion, giving 180 and 90.
    const QList<InvoiceLine> lines{{1, 100, 0, 0, 18}, {2, 50, 0, 0, 8}, {1, 200, 50, 0, 18}};
    const QList<VatSummaryRow> rows = InvoiceVatSummary(h, lines, false);
    ASSERT_EQ(rows.size(), 2);
    // Rows come in ascending rate order, 8 before 18.
    EXPECT_EQ(rows.at(0).KDVORAN, 8);
    EXPECT_NEAR(rows.at(0).MATRAH, 90, kExact);
    EXPECT_NEAR(rows.at(0).KDVTUTAR, 7.2, kExact);
    EXPECT_EQ(rows.at(1).KDVORAN, 18);
    EXPECT_NEAR(rows.at(1).MATRAH, 180, kExact);
    EXPECT_NEAR(rows.at(1).KDVTUTAR, 32.4, kExact);
    EXPECT_EQ(rows.at(1).TEVKDVTUTAR, 0);
    // The summary agrees with the totals.
    const InvoiceTotals t = FaturaToplamBul(h, lines, false);
    EXPECT_NEAR(rows.at(0).KDVTUTAR + rows.at(1).KDVTUTAR, t.KDV, kExact);
    EXPECT_NEAR(rows.at(0).MATRAH + rows.at(1).MATRAH, t.NTOPLAM, kExact);

    h.TURADI = QStringLiteral("PERAKENDE");
    const QList<VatSummaryRow> retail = InvoiceVatSummary(h, {{1, 118, 0, 0, 18}}, false);
    ASSERT_EQ(retail.size(), 1);
    // For retail the VAT is taken out of the discounted gross: 106.2 x 18 / 118.
    EXPECT_NEAR(retail.first().KDVTUTAR, 118 * 0.9 * 18 / 118, kExact);
}

TEST(InvoiceTotalsTest, BadLinesAndHeadersAreNamedInTurkish)
{
    const std::pair<InvoiceLine, const char *> lines[] = {
        {{1, 100, 0, 0, 18}, ""},
        {{1, -100, 0, 0, 18}, ""},
        {{0, 100, 0, 0, 18}, "Adet sıfırdan büyük olmalı."},
        {{-2, 100, 0, 0, 18}, "Adet sıfırdan büyük olmalı."},
        {{1, 100, 101, 0, 18}, "Satır indirim oranı 0 ile 100 arasında olmalı."},
        {{1, 100, 0, -5, 18}, "Satır indirim oranı 0 ile 100 arasında olmalı."},
        {{1, 100, 100, 100, 0}, ""},
        {{1, 100, 0, 0, -1}, "KDV oranı 0 ile 100 arasında olmalı."},
        {{1, NAN, 0, 0, 18}, "Birim fiyat geçerli bir sayı olmalı."},
    };
    // An empty text means the line is accepted. A negative price and 100 % line discounts pass,
    // while a zero or negative quantity, rates outside 0 to 100, and a NaN price are each refused
    // with their own text.
    for (const auto &[line, text] : lines)
        EXPECT_EQ(InvoiceLineProblem(line), QString::fromUtf8(text)) << text;

    InvoiceHeader h = sale();
    EXPECT_TRUE(InvoiceHeaderProblem(h).isEmpty());
    h.INDORAN2 = 100;
    // 100 is inside the allowed range for a header discount rate; 100.5 is not.
    EXPECT_TRUE(InvoiceHeaderProblem(h).isEmpty());
    h.INDORAN2 = 100.5;
    EXPECT_EQ(InvoiceHeaderProblem(h), QStringLiteral("İndirim oranı 0 ile 100 arasında olmalı."));
    h = sale();
    h.IND3 = -1;
    EXPECT_EQ(InvoiceHeaderProblem(h), QStringLiteral("İndirim tutarı negatif olamaz."));
    h = sale();
    h.EK1 = -1;
    EXPECT_EQ(InvoiceHeaderProblem(h), QStringLiteral("Masraf tutarı negatif olamaz."));
    h = sale();
    h.EKORAN2 = -10;
    EXPECT_EQ(InvoiceHeaderProblem(h), QStringLiteral("Masraf oranı negatif olamaz."));
}
