/*
 * Checks the pure contract rules on fixed inputs: contract numbers built from a letter and a
 * counter and read back from stored text, the price column for a sale kind, the agency commission
 * to the cent, the split of a price into net and VAT, and the first required field a sale lacks.
 * Each table of cases is walked with SCOPED_TRACE or a streamed value, so a failure names its
 * input.
 */
#include "business/contracts/ContractRules.h"

#include <gtest/gtest.h>

TEST(ContractRulesTest, NumbersPriceColumnsAndCommission)
{
    // The number is the letter followed by 10000 plus the counter: 1 gives S10001 and 123 gives
    // D10123.
    EXPECT_EQ(ContractNumberText(QLatin1Char('S'), 1), QStringLiteral("S10001"));
    EXPECT_EQ(ContractNumberText(QLatin1Char('D'), 123), QStringLiteral("D10123"));
    // Reading a number back trims it and needs the same letter followed by digits only, and the
    // digits less 10000 must be at least 1. So S250000 gives 240000, while S10000, S9999, a sign,
    // a bare letter or another letter give no value.
    const QList<std::pair<QString, std::optional<int>>> stored{
        {QStringLiteral("S10001"), 1},
        {QStringLiteral(" S10051 "), 51},
        {QStringLiteral("S250000"), 240000},
        {QStringLiteral("D10001"), std::nullopt},
        {QStringLiteral("S10000"), std::nullopt},
        {QStringLiteral("S9999"), std::nullopt},
        {QStringLiteral("S-7"), std::nullopt},
        {QStringLiteral("S+10002"), std::nullopt},
        {QStringLiteral("S"), std::nullopt},
        {QStringLiteral("ÖZEL-'7'"), std::nullopt},
    };
    for (const auto &[number, value] : stored)
        EXPECT_EQ(ContractNumberCounterValue(QLatin1Char('S'), number), value)
            << number.toStdString();
    EXPECT_EQ(PriceColumn(SaleKindCash), QStringLiteral("PESINFIYATI"));
    EXPECT_EQ(PriceColumn(SaleKindInstalments), QStringLiteral("TAKSITLIFIYATI"));
    // Any kind other than cash reads the instalment column, even an unknown kind such as 12.
    EXPECT_EQ(PriceColumn(12), QStringLiteral("TAKSITLIFIYATI"));

    struct Case
    {
        double price;
        double rate;
        std::optional<double> commission;
    };
    // Commission is price times rate over 100, rounded to the cent. A zero rate gives no value,
    // while a zero price with a rate gives 0.0. For example, 1234.5 at 10 gives 123.45.
    const QList<Case> cases{
        {100000, 5, 5000.00},    {100000, 0, std::nullopt}, // a typed amount is kept
        {33333.33, 3, 1000.00},                             // 999.9999 to the cent
        {10000.10, 2.5, 250.00},                            // 250.0025
        {1234.5, 10, 123.45},    {0, 5, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(AgencyCommission(c.price, c.rate), c.commission);
    }
}

TEST(ContractRulesTest, TheSaleInvoiceAddsUpToThePriceToTheCent)
{
    struct Case
    {
        double price;
        double net;
        double vat;
    };
    // 10 000.06 is where a VAT rounded on its own (9 259.31 x 0.08 = 740.7448 -> 740.74) would
    // leave the invoice a cent short of the price.
    const QList<Case> cases{
        {10800, 10000, 800},
        {10000, 9259.26, 740.74},
        {10000.06, 9259.31, 740.75},
        {0.07, 0.06, 0.01},
        {1, 0.93, 0.07},
        {123456.78, 114311.83, 9144.95},
        {99999.99, 92592.58, 7407.41},
    };
    // Net is the price over 1.08 rounded to the cent, and VAT is what remains. 10000 gives 9259.26
    // and 740.74; 1 gives 0.93 and 0.07; 0.07 gives 0.06 and 0.01.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        const SaleInvoiceAmounts amounts = SaleInvoiceAmountsOf(c.price);
        EXPECT_DOUBLE_EQ(amounts.net, c.net);
        EXPECT_DOUBLE_EQ(amounts.vat, c.vat);
        EXPECT_DOUBLE_EQ(amounts.gross, c.price);
        // Comparing in whole cents keeps a binary rounding error in the doubles from hiding a lost
        // cent.
        EXPECT_EQ(qRound64(amounts.net * 100) + qRound64(amounts.vat * 100),
                  qRound64(c.price * 100));
    }
}

TEST(ContractRulesTest, ASaleNeedsAMemberATypeAndAPrice)
{
    struct Case
    {
        QVariant member, type, price;
        QString field; // empty: nothing missing
    };
    // Fields are checked in the order member, type, price, and only the first missing one is
    // reported. A zero member counts as missing, and a price must come to at least one cent, so
    // 0.004 fails.
    const QList<Case> cases{
        {1, 3, 10800, {}},
        {QVariant(), 3, 10800, QStringLiteral("UYEID")},
        {0, 3, 10800, QStringLiteral("UYEID")},
        {1, QVariant(), 10800, QStringLiteral("DTODATIPID")},
        {1, 3, 0, QStringLiteral("SATISFIYAT")},
        {1, 3, -5, QStringLiteral("SATISFIYAT")},
        {1, 3, 0.004, QStringLiteral("SATISFIYAT")}, // nothing to the cent
        {1, 3, QVariant(), QStringLiteral("SATISFIYAT")},
        {QVariant(), QVariant(), QVariant(), QStringLiteral("UYEID")},
    };
    for (const Case &c : cases) {
        // The lambda answers each field the rule asks for with the value from the current case.
        const auto problem = FirstContractProblem([&c](const QString &field) {
            return field == QLatin1String("UYEID")        ? c.member
                   : field == QLatin1String("DTODATIPID") ? c.type
                                                          : c.price;
        });
        EXPECT_EQ(problem ? problem->field : QString(), c.field);
        if (problem) {
            EXPECT_FALSE(problem->message.isEmpty());
        }
    }
    // A reason is too short under ten characters: nine digits fail, ten pass, and a five-letter
    // word padded with spaces still fails, so the surrounding spaces do not count.
    EXPECT_TRUE(IsCancellationReasonTooShort(QStringLiteral("123456789")));
    EXPECT_FALSE(IsCancellationReasonTooShort(QStringLiteral("1234567890")));
    EXPECT_TRUE(IsCancellationReasonTooShort(QStringLiteral("   iptal   ")));
}
