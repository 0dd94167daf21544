/*
 * Tests the money helpers: rounding of doubles by their decimal text, amount texts with Turkish
 * thousands dots and decimal commas, balance texts marked with a side letter, the Decimal type,
 * and Turkish words for numbers and amounts. Rounding works on the shortest decimal text of a
 * double, so 1.005 rounds as 1.005 and not as the binary value just below it. Decimal adds without
 * binary drift and converts to and from doubles and Turkish-style text.
 */
#include "core/Money.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdlib>

namespace {

// One input and the result RoundMoney must give for it.
struct RoundCase
{
    double in;
    double out;
};

TEST(MoneyTest, RoundMoneyTakesHalvesUpOnTheDecimalText)
{
    // Halves go toward positive infinity, so 1.125 becomes 1.13 but -1.125 becomes -1.12. 1.005
    // and 2.675 round up because their text ends in 5, and 0.1 + 0.2 rounds from its text
    // 0.30000000000000004 to 0.3.
    const RoundCase cases[] = {
        {1.125, 1.13},   {1.135, 1.14}, {-1.125, -1.12},          {0.285, 0.29},
        {1.005, 1.01},   {2.675, 2.68}, {-2.675, -2.67},          {1.124, 1.12},
        {-1.126, -1.13}, {0.0, 0.0},    {1234567.895, 1234567.9}, {0.1 + 0.2, 0.3},
        {-0.004, 0.0},
    };
    for (const RoundCase &c : cases)
        EXPECT_EQ(RoundMoney(c.in), c.out) << c.in;
}

TEST(MoneyTest, RoundDecimalsTakesHalvesToEvenOnTheDecimalText)
{
    // Halves go to the even digit: 1.125 gives 1.12 and 1.135 gives 1.14, 2.5 gives 2 and -3.5
    // gives -4. A negative count rounds to tens, hundreds and so on, so -2 turns 1250 into 1200.
    EXPECT_EQ(RoundDecimals(2, 1.125), 1.12);
    EXPECT_EQ(RoundDecimals(2, 1.135), 1.14);
    EXPECT_EQ(RoundDecimals(2, 2.675), 2.68); // 267.49999... as a binary product
    EXPECT_EQ(RoundDecimals(5, 1.234565), 1.23456);
    EXPECT_EQ(RoundDecimals(0, 2.5), 2.0);
    EXPECT_EQ(RoundDecimals(0, -3.5), -4.0);
    EXPECT_EQ(RoundDecimals(-2, 1250.0), 1200.0);
}

TEST(MoneyTest, AmountsAreShownWithTurkishMarksAndHalvesAwayFromZero)
{
    // FormatAmount groups thousands with dots, uses a comma for decimals and takes halves away
    // from zero, so -1.005 shows as -1,01. A value that rounds to zero has no minus sign, and
    // 999999.995 carries into a new thousands group.
    const struct
    {
        double value;
        int decimals;
        const char *text;
    } cases[] = {
        {1234.5, 2, "1.234,50"},     {1.005, 2, "1,01"},
        {-1.005, 2, "-1,01"},        {0, 2, "0,00"},
        {-0.001, 2, "0,00"},         {999999.995, 2, "1.000.000,00"},
        {1234567.0, 0, "1.234.567"}, {12.5, 0, "13"},
        {0.1 + 0.7, 1, "0,8"},       {123456789012.34, 2, "123.456.789.012,34"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatAmount(c.value, c.decimals), QString::fromUtf8(c.text)) << c.value;
}

TEST(MoneyTest, BalanceTextsNameTheSide)
{
    // The absolute value is shown, with A for a negative balance, B for a positive one and (-) for
    // zero. 250.125 rounds up to 250,13.
    EXPECT_EQ(FormatBalanceBA(2, -1500), QStringLiteral("1.500,00 (A)"));
    EXPECT_EQ(FormatBalanceBA(2, 0), QStringLiteral("0,00 (-)"));
    EXPECT_EQ(FormatBalanceBA(2, 250.125), QStringLiteral("250,13 (B)"));
    // A balance that shows as zero is zero.
    EXPECT_EQ(FormatBalanceBA(2, -0.001), QStringLiteral("0,00 (-)"));
}

TEST(MoneyTest, DecimalSumsAddUpToTheCent)
{
    Decimal sum;
    // Adding the double 0.1 one hundred thousand times would drift away from 10000. The Decimal
    // sum reaches it exactly, both as text and as a double.
    for (int i = 0; i < 100000; ++i)
        sum += Decimal::fromDouble(0.1);
    EXPECT_EQ(sum.toText(2), QStringLiteral("10.000,00"));
    EXPECT_EQ(sum.toDouble(), 10000.0);
    // 0.505 + 0.5 is 1.005 exactly, so it shows 1,01 (a binary sum would give 1,00).
    EXPECT_EQ((Decimal::fromDouble(0.505) + Decimal::fromDouble(0.5)).toText(2),
              QStringLiteral("1,01"));
    bool ok = false;
    // fromText reads the comma as the decimal mark and sets ok.
    EXPECT_EQ(Decimal::fromText(u"-12,345", &ok).toText(3, false), QStringLiteral("-12,345"));
    EXPECT_TRUE(ok);
    // A trailing letter makes the whole text fail, so ok is false.
    Decimal::fromText(u"12a", &ok);
    EXPECT_FALSE(ok);
    // shifted moves the decimal point by powers of ten. With false as its second argument, toText
    // leaves out the grouping dots that 10.000,00 shows above.
    EXPECT_EQ(Decimal::fromDouble(1.5).shifted(6).toText(0, false), QStringLiteral("1500000"));
    EXPECT_EQ(Decimal::fromDouble(1500000).shifted(-6).toText(1), QStringLiteral("1,5"));
    EXPECT_EQ(Decimal::fromDouble(1e300).toText(0, false), QStringLiteral("1") + QString(27, '0'));
}

TEST(MoneyTest, DecimalsMeetDoublesAtTheNearestValueWhateverTheirSize)
{
    // A double becomes the decimal of its shortest text, and a decimal the double nearest to it.
    const char *texts[] = {"0",
                           "0.01",
                           "-0.01",
                           "0.1",
                           "0.285",
                           "1.005",
                           "0.30000000000000004",
                           "1234567.89",
                           "-98765.4321",
                           "9999999999999.99",
                           "10000000000000.01",
                           "123456789012345.67",
                           "0.0000000001",
                           "900719.9254740993",
                           "-900719.9254740993",
                           "1e20",
                           "3.14159265358979"};
    for (const char *text : texts) {
        // to_chars without a precision writes the shortest text that reads back as the same
        // double. The Decimal made from that text is the reference.
        const double value = std::strtod(text, nullptr);
        const Decimal decimal = Decimal::fromDouble(value);
        char shortest[64];
        const auto end = std::to_chars(shortest, shortest + sizeof shortest, value).ptr;
        const Decimal expected = Decimal::fromText(QString::fromLatin1(shortest, end - shortest));
        EXPECT_TRUE(decimal == expected) << text << ": " << decimal.toText(10, false).toStdString();
        // Ten decimals are written, and the comma becomes a point so strtod can read the digits.
        const QString digits
            = decimal.toText(10, false).replace(QLatin1Char(','), QLatin1Char('.'));
        // The Decimal must convert back to the same double that strtod gives for its own digits.
        EXPECT_EQ(decimal.toDouble(), std::strtod(digits.toLatin1().constData(), nullptr)) << text;
    }
}

TEST(MoneyTest, NumbersInWords)
{
    // Words are joined without spaces. 1000 is Bin and not BirBin, while 1000000 is BirMilyon.
    // Zero and negative numbers give empty text.
    const struct
    {
        double number;
        const char *words;
    } cases[] = {
        {1, "Bir"},
        {1000, "Bin"},
        {1001, "BinBir"},
        {1234, "BinİkiYüzOtuzDört"},
        {1000000, "BirMilyon"},
        {2000000, "İkiMilyon"},
        {1001000, "BirMilyonBin"},
        {2000000000000, "İkiTrilyon"},
        {987654321, "DokuzYüzSeksenYediMilyonAltıYüzElliDörtBinÜçYüzYirmiBir"},
        {110, "YüzOn"},
        {0, ""},
        {-5, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NumberToWords(c.number), QString::fromUtf8(c.words)) << c.number;
}

TEST(MoneyTest, AmountsInWords)
{
    // The lira words come before TL- and the kuruş words before KR. Kuruş are rounded to whole
    // cents first, so 0.999 becomes one lira and no kuruş. A negative amount gives empty words for
    // both parts.
    const struct
    {
        double amount;
        const char *words;
    } cases[] = {
        {1234.56, "BinİkiYüzOtuzDörtTL-ElliAltıKR"},
        {0.999, "BirTL-KR"},
        {1.999, "İkiTL-KR"},
        {1250.5, "BinİkiYüzElliTL-ElliKR"},
        {0, "TL-KR"},
        {0.05, "TL-BeşKR"},
        {-12.5, "TL-KR"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AmountInWords(c.amount), QString::fromUtf8(c.words)) << c.amount;
}

} // namespace
