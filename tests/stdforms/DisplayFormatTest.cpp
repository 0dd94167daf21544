/*
 * Checks how stored values become display text under a format string, and how typed text becomes a
 * field value. Both use Turkish notation, where a dot groups thousands and a comma marks decimals.
 * DisplayFormat is built from the pattern, and its format() takes a number, a date, date text or a
 * null value. FieldValueFromText parses by field kind and reports success, and FieldEditText gives
 * the text an editor starts with.
 */
#include "stdforms/DisplayFormat.h"
#include "stdforms/FieldInput.h"

#include <gtest/gtest.h>

#include <QDateTime>

TEST(DisplayFormatTest, NumbersAndDatesShowTheTurkishWay)
{
    struct Case
    {
        // In the pattern, # is a digit shown only when needed and 0 is one always shown. So 0.0
        // gives empty text under ###,###.## but 0,00 under #,##0.00, and #.## shows 0.5 as ,5 with
        // no leading zero.
        const char *format;
        // A double, a QDateTime, date text of the form yyyy-mm-dd hh:mm:ss, or a null QVariant,
        // which shows as empty text.
        QVariant value;
        const char *shown;
    } cases[] = {
        {"###,###.##", 1234.5, "1.234,5"},
        {"###,###.##", 1234567.891, "1.234.567,89"},
        {"###,###.##", 0.0, ""},
        {"###,###.##", -1234.5, "-1.234,5"},
        {"#,##0.00", 0.0, "0,00"},
        {"#,##0.00", 1234.5, "1.234,50"},
        {"#,##0.00", 0.005, "0,01"},
        {"#,##0.00 TL", 12.0, "12,00 TL"},
        {"0", 12.6, "13"},
        {"#.##", 0.5, ",5"},
        {"dd.mm.yyyy", QDateTime(QDate(2011, 3, 5), QTime(14, 3)), "05.03.2011"},
        {"dd.mm.yyyy hh:nn", QDateTime(QDate(2011, 3, 5), QTime(14, 3)), "05.03.2011 14:03"},
        {"dd.mm.yyyy", QStringLiteral("2011-03-25 00:00:00"), "25.03.2011"},
        {"###,###.##", QVariant(), ""},
        // Halves go up on the decimal digits, not on a binary product.
        {"#,##0.00", 1.005, "1,01"},
        {"#,##0.00", 0.145, "0,15"},
        {"#,##0.00", 4.015, "4,02"},
        {"#,##0.00", -1.005, "-1,01"},
        {"#,##0.00", 1.0049, "1,00"},
        {"#,##0.00", 999.995, "1.000,00"},
        {"#,##0.00", -0.004, "0,00"},
        {"###,###.##", 0.004, ""},
        {"#,##0.00", QStringLiteral("1.0050"), "1,01"},
    };
    // In date patterns mm is the month and nn the minutes, so 14:03 on 5 March shows as 05.03.2011
    // 14:03. Rounding to zero drops the sign, so -0.004 gives 0,00, and a carry can open a new
    // group, so 999.995 gives 1.000,00.
    for (const Case &c : cases) {
        EXPECT_EQ(DisplayFormat(QString::fromLatin1(c.format)).format(c.value),
                  QString::fromUtf8(c.shown))
            << c.format << " " << c.value.toString().toStdString();
    }
    // A pattern made of date letters gives the DateTime kind.
    EXPECT_EQ(DisplayFormat(QStringLiteral("dd.mm.yyyy")).kind(), DisplayFormat::Kind::DateTime);
    EXPECT_TRUE(DisplayFormat(QString()).isEmpty());
}

TEST(DisplayFormatTest, TypedTextBecomesTheFieldsValue)
{
    struct Case
    {
        const char *text;
        // The kind decides how a dot is read. 1.500 is 1500 for Money and Integer, but for Float
        // the dot in 12.5 and in 1234.567 stays a decimal point.
        FieldKind kind;
        // Whether parsing should succeed. Refused inputs include several commas, dot groups like
        // 12.34.56, a dot before a comma, exponents, doubled signs and a lone dot. A space is
        // accepted as a grouping mark.
        bool ok;
        // Empty text parses with a null value, which leaves the field empty. 5.3.11 is read as 5
        // March 2011 and 25032011 as 25 March 2011, while 31 February and five digits are refused.
        QVariant value;
    } cases[] = {
        {"1.234,50", FieldKind::Money, true, 1234.5},
        {"1234,5", FieldKind::Float, true, 1234.5},
        {"1.500", FieldKind::Money, true, 1500.0},
        {"12.5", FieldKind::Float, true, 12.5},
        {"12a", FieldKind::Float, false, {}},
        {"1,5", FieldKind::Money, true, 1.5},
        {"-1.234.567,89", FieldKind::Money, true, -1234567.89},
        {"1234.567", FieldKind::Float, true, 1234.567},
        {",5", FieldKind::Float, true, 0.5},
        {"1 500", FieldKind::Money, true, 1500.0},
        {"1,2,3", FieldKind::Float, false, {}},
        {"12.34.56", FieldKind::Float, false, {}},
        {"1.5,0", FieldKind::Float, false, {}},
        {"1e5", FieldKind::Float, false, {}},
        {"--5", FieldKind::Float, false, {}},
        {".", FieldKind::Float, false, {}},
        {"1.500", FieldKind::Integer, true, 1500},
        {"", FieldKind::Float, true, {}},
        {"42", FieldKind::Integer, true, 42},
        {"4,5", FieldKind::Integer, false, {}},
        {"25.03.2011", FieldKind::DateTime, true, QDateTime(QDate(2011, 3, 25), QTime(0, 0))},
        {"5.3.11", FieldKind::DateTime, true, QDateTime(QDate(2011, 3, 5), QTime(0, 0))},
        {"25032011", FieldKind::DateTime, true, QDateTime(QDate(2011, 3, 25), QTime(0, 0))},
        {"31.02.2011", FieldKind::DateTime, false, {}},
        {"12345", FieldKind::DateTime, false, {}},
        {"Evet", FieldKind::Boolean, true, true},
        {" metin ", FieldKind::String, true, QStringLiteral(" metin ")},
    };
    for (const Case &c : cases) {
        QVariant value;
        const bool ok = FieldValueFromText(QString::fromUtf8(c.text), c.kind, &value);
        EXPECT_EQ(ok, c.ok) << c.text;
        // The value is compared only when parsing worked and was expected to work. Refused cases
        // check the flag alone.
        if (ok && c.ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Edit text has no thousands dots, so 1234.5 is offered for retyping as 1234,5.
    EXPECT_EQ(FieldEditText(1234.5, FieldKind::Money), QStringLiteral("1234,5"));
    EXPECT_EQ(FieldEditText(QDateTime(QDate(2011, 3, 25), QTime(0, 0)), FieldKind::DateTime),
              QStringLiteral("25.03.2011"));
}
