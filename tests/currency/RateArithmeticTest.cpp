/*
 * Checks the arithmetic behind the rate import and the lira calculator, with no window or
 * database. It covers parsing and rounding exact decimals, the four stored rate columns derived
 * from one published rate, and checking a whole set of published texts. It also covers cutting
 * rates out of a page's fixed columns, the dated page address, and converting and formatting old
 * and new lira. Most tests run a table of cases under SCOPED_TRACE, so a failure names its input.
 */
#include "currency/ExactDecimal.h"
#include "currency/LiraConversion.h"
#include "currency/RateImport.h"
#include "currency/RatePage.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(ExactDecimal, ReadsRatesAsTheyAreWritten)
{
    // Parsing keeps the written digits and how many follow the separator, so 2.0000 stays at four
    // places. A dot or a comma may separate, and spaces inside the number are dropped. Mixed or
    // repeated separators, letters, empty text, too many places or an overflowing value give no
    // result.
    const struct
    {
        const char *text;
        std::optional<ExactDecimal> value;
    } cases[] = {{"2.0000", ExactDecimal{20000, 4}},
                 {" 36,1234 ", ExactDecimal{361234, 4}},
                 {"3 6.5", ExactDecimal{365, 1}},
                 {"-1,5", ExactDecimal{-15, 1}},
                 {"7", ExactDecimal{7, 0}},
                 {",5", ExactDecimal{5, 1}},
                 {"1.234,56", std::nullopt},
                 {"1,2,3", std::nullopt},
                 {"12a", std::nullopt},
                 {"", std::nullopt},
                 {".", std::nullopt},
                 {"0.1234567890123", std::nullopt},
                 {"99999999999999999999", std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseExactDecimal(QString::fromUtf8(c.text)), c.value);
    }
    // Text output keeps the scale: unscaled -5 at three places prints with the minus sign and a
    // leading zero, as -0.005.
    EXPECT_EQ(ExactDecimal({-5, 3}).text(), QStringLiteral("-0.005"));
    EXPECT_DOUBLE_EQ(ExactDecimal({361234, 4}).toDouble(), 36.1234);
}

TEST(ExactDecimal, QuotientsRoundHalfAwayFromZero)
{
    // Each case computes value × multiplier ÷ divisor at the given places. For example, 2.0000 ×
    // 100 ÷ 103 is 1.941747..., which keeps four places as 1.9417. Exactly half a last place, such
    // as 0.005 at two places, moves away from zero for both signs.
    const struct
    {
        ExactDecimal value;
        qint64 multiplier, divisor;
        int decimals;
        ExactDecimal expected;
    } cases[] = {{{20000, 4}, 100, 103, 4, {19417, 4}}, // 1.941747...
                 {{5, 3}, 1, 1, 2, {1, 2}},             // 0.005 -> 0.01
                 {{-5, 3}, 1, 1, 2, {-1, 2}},           // -0.005 -> -0.01
                 {{4, 3}, 1, 1, 2, {0, 2}},
                 {{25, 1}, 1000000, 1, 0, {2500000, 0}},
                 {{1, 0}, 1, 3, 6, {333333, 6}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.text().toStdString());
        EXPECT_EQ(ScaledQuotient(c.value, c.multiplier, c.divisor, c.decimals), c.expected);
    }
    // A zero divisor yields no value instead of dividing.
    EXPECT_EQ(ScaledQuotient({1, 0}, 1, 0, 2), std::nullopt);
}

TEST(ImportedRates, CommissionAndDecimalsGiveTheFourColumns)
{
    // kur1 is the published rate divided by one plus the commission percent, rounded to the
    // configured places. kur2 is the rate multiplied by that factor, at the rate's own scale plus
    // two. For 36.1234 at 5%, the division gives 34.4032..., kept as 34.403 at three places, and
    // the product 37.92957 prints as 37.929570. kur3 and kur4 stay the published value.
    const struct
    {
        const char *published;
        int commission, decimals;
        const char *kur1, *kur2;
    } cases[] = {{"2.0000", 3, 4, "1.9417", "2.060000"},
                 {"2.0000", 3, 2, "1.94", "2.060000"},
                 {"30.1234", 0, 4, "30.1234", "30.123400"},
                 {"36.1234", 5, 3, "34.403", "37.929570"},
                 {"0.00005", 0, 4, "0.0001", "0.0000500"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.published);
        const ExactDecimal published = *ParseExactDecimal(QLatin1String(c.published));
        const std::optional<StoredRates> stored
            = ComputeStoredRates(published, c.commission, c.decimals);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->kur1.text(), QLatin1String(c.kur1));
        EXPECT_EQ(stored->kur2.text(), QLatin1String(c.kur2));
        EXPECT_EQ(stored->kur3, published);
        EXPECT_EQ(stored->kur4, published);
    }
    // The columns also convert to the doubles that stored rows are compared with.
    const StoredRates two = *ComputeStoredRates({20000, 4}, 3, 4);
    EXPECT_EQ(two.kur1.toDouble(), 1.9417);
    EXPECT_EQ(two.kur2.toDouble(), 2.06);
    EXPECT_EQ(two.kur3.toDouble(), 2.0);
}

TEST(ImportedRates, EveryTextIsCheckedBeforeAnyIsKept)
{
    QList<PublishedRate> rates;
    QString error;
    // An empty text is skipped, not rejected, so NOK is left out and only two rates come back.
    EXPECT_TRUE(ReadPublishedRates({{QStringLiteral("USD"), QStringLiteral(" 30.1234")},
                                    {QStringLiteral("NOK"), QString()},
                                    {QStringLiteral("EURO"), QStringLiteral("32,8")}},
                                   &rates, &error));
    ASSERT_EQ(rates.size(), 2);
    EXPECT_EQ(rates.at(1).code, QStringLiteral("EURO"));
    EXPECT_EQ(rates.at(1).value, (ExactDecimal{328, 1}));

    // A letter, zero, a negative value or mixed separators in any one rate fails the whole call.
    // The output list comes back empty even though it held rates from the previous call, and the
    // error starts with the offending code.
    for (const char *bad : {"abc", "0", "-2.5", "1.234,5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ReadPublishedRates({{QStringLiteral("USD"), QStringLiteral("30")},
                                         {QStringLiteral("CHF"), QLatin1String(bad)}},
                                        &rates, &error));
        EXPECT_TRUE(rates.isEmpty());
        EXPECT_TRUE(error.startsWith(QStringLiteral("CHF kuru"))) << error.toStdString();
    }
}

TEST(RatePage, AFoundLineIsCutAtTheConfiguredColumns)
{
    const RatePageLayout layout;
    const QString usd = QStringLiteral("USD/TRY 1 ABD DOLARI") + QString(18, QLatin1Char(' '))
                        + QStringLiteral("    30.1234  ") + QStringLiteral("    30.1777     ")
                        + QStringLiteral("    30.1023  ") + QStringLiteral("    30.2986");
    const QString page = QStringLiteral("<pre>\nbaşlık\n") + usd + QStringLiteral("\r\nJPY/TRY\n");
    // The line holding the code is found, and each of the four rates is the trimmed text at its
    // configured start column and width.
    const PageRates rates = RatesOnPage(page, QStringLiteral("USD"), layout);
    EXPECT_TRUE(rates.found);
    EXPECT_EQ(rates.texts, (QStringList{QStringLiteral("30.1234"), QStringLiteral("30.1777"),
                                        QStringLiteral("30.1023"), QStringLiteral("30.2986")}));

    // A currency missing from the page reads nothing, never the page's start.
    const PageRates missing = RatesOnPage(page, QStringLiteral("NOK"), layout);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.texts, (QStringList{QString(), QString(), QString(), QString()}));

    // Without a line feed the line is the first 100 characters.
    RatePageLayout narrow;
    // Columns count from one here. Start 99 with width 5 would take five characters, but the line
    // is cut at 100, where 98 characters of code and dots leave only 12.
    narrow.start[0] = 99;
    narrow.width = 5;
    const QString longLine
        = QStringLiteral("CHF/TRY") + QString(91, QLatin1Char('.')) + QStringLiteral("123456789");
    EXPECT_EQ(RatesOnPage(longLine, QStringLiteral("CHF"), narrow).texts.first(),
              QStringLiteral("12"));
}

TEST(RatePage, DatedPagesLieInTheMonthFolder)
{
    // A day's page lies in a folder named by year and month, under a file name made of day, month
    // and year.
    EXPECT_EQ(DatedRatePageUrl(QDate(2024, 1, 5)).toString(),
              QStringLiteral("https://www.tcmb.gov.tr/kurlar/202401/05012024.html"));
}

TEST(LiraConversion, OldAndNewLira)
{
    const struct
    {
        qint64 oldLira;
        qint64 kurus;
    } toNew[] = {{1234567, 123}, {1235000, 124}, {1234999, 123},   {4999, 0},
                 {5000, 1},      {0, 0},         {-1235000, -124}, {-1234567, -123}};
    // Old lira become kuruş by dividing by 10000 and rounding half away from zero. 1234567 gives
    // 123.4567, so 123; 5000 gives exactly 0.5, so 1; and -1235000 gives -124.
    for (const auto &c : toNew)
        EXPECT_EQ(OldLiraToKurus(c.oldLira), c.kurus) << c.oldLira;

    const struct
    {
        const char *text;
        std::optional<qint64> oldLira;
    } newLira[] = {{"2,5", 2500000}, {"2.5", 2500000}, {"1.234,56", 1234560000},
                   {"0,0000005", 1}, {"0,0000004", 0}, {"abc", std::nullopt}};
    // New lira accept either separator and scale by a million with rounding. So 0,0000005 still
    // makes one old lira, while 0,0000004 makes none.
    for (const auto &c : newLira)
        EXPECT_EQ(ParseNewLiraAsOldLira(QLatin1String(c.text)), c.oldLira) << c.text;

    const struct
    {
        const char *text;
        std::optional<qint64> oldLira;
    } oldText[] = {{"1.234.567", 1234567},
                   {"1 235 000", 1235000},
                   {"1234567,89", 1234567},
                   {"12x", std::nullopt}};
    // Old lira drop dot or space grouping and cut off any comma fraction: 1234567,89 reads as
    // 1234567 without rounding up.
    for (const auto &c : oldText)
        EXPECT_EQ(ParseOldLira(QLatin1String(c.text)), c.oldLira) << c.text;

    EXPECT_EQ(OldLiraText(2500000), QStringLiteral("2.500.000"));
    EXPECT_EQ(KurusAsNewLiraText(123), QStringLiteral("1,23"));
    EXPECT_EQ(KurusAsNewLiraText(-5), QStringLiteral("-0,05"));
    EXPECT_EQ(KurusAsNewLiraText(123456789), QStringLiteral("1.234.567,89"));
}
