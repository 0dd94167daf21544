/*
 * Tests the report engine's value layer in four areas. It checks how numbers, dates and text are
 * formatted through ValueFormat patterns, and which SQL statements count as one SELECT along with
 * the named parameters found in them. It compiles bracketed expressions against an ExpressionScope
 * and evaluates them against an ExpressionContext, and it round-trips a design through its XML.
 * Compile resolves names through the scope and reports unknown ones; evaluate then reads values
 * through the context. Each table-driven test checks its rows in one loop and streams the row into
 * the failure message, so a broken case is named.
 */
#include "support/QtPrinters.h"

#include "reports/engine/DefaultDesign.h"
#include "reports/engine/DesignXml.h"
#include "reports/engine/ReportData.h"
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ReportValue.h"

#include <gtest/gtest.h>

namespace {

// Output uses a comma for decimals and a dot for thousands. "%2.2f" gives two decimals without
// grouping and "%2.2n" adds grouping. "###,###.##" drops zero decimals (1500 shows "1.500") while
// "#,##0.00" keeps them, and an empty format shows the value's own digits. Text is formatted only
// when it reads as a number. An empty value shows nothing. "a;b" shows the first part for a
// non-zero number and the second for zero, so "Evet;" shows "" for zero.
TEST(ReportValueTest, NumbersAndDatesShowInTheirFormats)
{
    // Built from text, the third decimal digit is exactly 5 rather than a binary approximation,
    // which is what makes the half-up rounding to 1234,01 testable.
    const ReportValue amount = ReportValue::ofNumber(Decimal::fromText(u"1234.005"));
    const ReportValue negative = ReportValue::ofNumber(Decimal::fromText(u"-1234.5"));
    const ReportValue whole = ReportValue::ofNumber(Decimal::fromText(u"1500"));
    // In the date cases "mm" is the month ("dd.mm.yyyy" gives 05.03.2011) while "nn" gives
    // minutes; after "HH", "MM" also gives minutes.
    const ReportValue moment = ReportValue::ofDateTime(QDateTime(QDate(2011, 3, 5), QTime(14, 7)));
    struct Case
    {
        ReportValue value;
        const char *format;
        const char *text;
    } cases[] = {
        {amount, "%2.2f", "1234,01"}, // halves up on the decimal digits
        {amount, "%2.2n", "1.234,01"},
        {negative, "%2.2n", "-1.234,50"},
        {amount, "###,###.##", "1.234,01"},
        {whole, "###,###.##", "1.500"},
        {whole, "#,##0.00", "1.500,00"},
        {amount, "%2.0f", "1234"},
        {amount, "", "1234,005"},
        {ReportValue::ofText(QStringLiteral("12.5")), "%2.2f", "12,50"},
        {ReportValue::ofText(QStringLiteral("ABC")), "%2.2f", "ABC"},
        {moment, "dd.mm.yyyy", "05.03.2011"},
        {moment, "hh:nn", "14:07"},
        {moment, "HH:MM", "14:07"},
        {moment, "", "05.03.2011 14:07:00"},
        {ReportValue(), "%2.2f", ""},
        {ReportValue::ofNumber(Decimal::fromInteger(1)), "Evet;Hayır", "Evet"},
        {ReportValue::ofNumber(Decimal()), "Evet;", ""},
    };
    // The format text is parsed again for every row. An empty format string parses to the default
    // display.
    for (const Case &c : cases) {
        EXPECT_EQ(ReportValueText(c.value, ValueFormat::parse(QString::fromUtf8(c.format))),
                  QString::fromUtf8(c.text))
            << c.format << " -> " << c.text;
    }
}

// IsSingleSelect accepts exactly one statement that begins with SELECT or WITH.
// StatementParameters returns colon-prefixed names uppercased, once each, in the order they first
// appear.
TEST(ReportValueTest, OnlyOneSelectRunsAndItsParametersAreFound)
{
    // The semicolon inside quotes and the single trailing semicolon with spaces around it still
    // leave one statement.
    EXPECT_TRUE(IsSingleSelect(QStringLiteral("  select * from A where B = ';' ;  ")));
    EXPECT_TRUE(IsSingleSelect(QStringLiteral("WITH X AS (SELECT 1 AS A) SELECT * FROM X")));
    // Text after "--" is a comment, so its semicolon and the DROP after it are not counted.
    EXPECT_TRUE(IsSingleSelect(QStringLiteral("SELECT * FROM A -- ; DROP TABLE A")));
    EXPECT_FALSE(IsSingleSelect(QStringLiteral("SELECT * FROM A; DROP TABLE A")));
    EXPECT_FALSE(IsSingleSelect(QStringLiteral("DELETE FROM A")));
    // A statement starting with UPDATE is rejected even though a SELECT sits inside its
    // parentheses.
    EXPECT_FALSE(IsSingleSelect(QStringLiteral("UPDATE A SET B = (SELECT 1)")));
    // ":kontratid" and ":KontratId" collapse into one KONTRATID. ':NOT' is inside quotes and
    // "X::date" is a cast, so neither yields a parameter.
    EXPECT_EQ(StatementParameters(QStringLiteral(
                  "SELECT * FROM A WHERE K = :kontratid AND T > ':NOT' AND D = X::date AND "
                  "M = :KontratId OR U = :UYEID")),
              (QStringList{QStringLiteral("KONTRATID"), QStringLiteral("UYEID")}));
}

// Compile-time names: "frDB" is the only data source and "Baslik" the only variable. Every other
// name is unknown, which the error cases depend on.
class NoNames : public ExpressionScope
{
public:
    int sourceIndex(const QString &name) const override
    {
        // Index 0 for "frDB" and -1 for anything else, so "frDB9" fails with the unknown data set
        // message.
        return name == QLatin1String("frDB") ? 0 : -1;
    }
    int bandSource() const override { return -1; }
    bool isVariable(const QString &name) const override { return name == QLatin1String("Baslik"); }
    // Every aggregate gets slot 0; nothing here tells aggregates apart.
    int addAggregate(const AggregateDefinition &) override { return 0; }
};

// Fields without a value (NULL), as a record with empty amounts has them.
class EmptyFields : public ExpressionContext
{
public:
    // Every lookup returns a default-constructed ReportValue, and the int* out-parameter is left
    // untouched.
    ReportValue field(int, const QString &, int *) override { return {}; }
    ReportValue variable(const QString &) override { return {}; }
    ReportValue aggregate(int) override { return {}; }
    ReportValue special(SpecialValue) override { return {}; }
};

// Products and quotients are kept in decimal digits and rounded only by the format. 1271.61 * 2 *
// 90 / 100 = 2288.898 shows 2.288,90, and 10 / 3 shows 3,33. 2000000000 * 1.5 = 3000000000 is past
// the 32-bit integer range yet shows whole. Division by zero gives an empty value. Starting from
// the literal 0, the empty fields count as zero and the result shows 0,00.
TEST(ReportValueTest, ArithmeticWorksOnTheDecimalDigits)
{
    NoNames scope;
    EmptyFields fields;
    struct Case
    {
        const char *text;
        const char *format;
        const char *shown;
    } cases[] = {
        {"[0.15 * 1.5]", "%2.2n", "0,23"}, // 0.225; the binary product is 0.22499...
        {"[1.13 * 1.5]", "%2.2n", "1,70"},
        {"[-0.15 * 1.5]", "%2.2n", "-0,23"},
        {"[1271.61 * 2 * 90 / 100]", "%2.2n", "2.288,90"},
        {"[10 / 3]", "%2.2n", "3,33"},
        {"[0.45 / 2]", "%2.2n", "0,23"},
        {"[2000000000 * 1.5]", "%2.2n", "3.000.000.000,00"},
        {"[1 / 0]", "%2.2n", ""},
        {"[frDB.\"EK1\" + frDB.\"EK2\"]", "%2.2n", ""}, // nothing to add stays empty
        {"[0 + frDB.\"EK1\" - frDB.\"IND1\"]", "%2.2n", "0,00"},
    };
    // A fresh CompiledText for every row. ASSERT stops the test at the first row that fails to
    // compile, because evaluating it would mean nothing.
    for (const Case &c : cases) {
        CompiledText text;
        QString error;
        ASSERT_TRUE(text.compile(QString::fromUtf8(c.text), scope, &error))
            << c.text << ": " << error.toStdString();
        EXPECT_EQ(text.evaluate(fields, ValueFormat::parse(QString::fromUtf8(c.format))),
                  QString::fromUtf8(c.shown))
            << c.text;
    }
}

// Text outside brackets is literal, and Page# and TotalPages# are special names. "<...>" wraps a
// field, and SUM takes a field, a band and a number. SUM with only a field fails because it needs
// the band argument. The parenthesis case shows the error names the missing token.
TEST(ReportValueTest, ExpressionsThatCannotBeReadSayWhy)
{
    NoNames scope;
    struct Case
    {
        const char *text;
        const char *message; // empty: it reads
    } cases[] = {
        {"Sayfa [Page#] / [TotalPages#]", ""},
        {"[frDB.\"TUTAR\" * 2 + 1]", ""},
        {"[<frDB.\"TUTAR\">]", ""},
        {"[Baslik]", ""},
        {"[SUM(frDB.\"TUTAR\", MasterData1, 2)]", ""},
        {"[YAZIYLA(frDB.\"TUTAR\")]", ""},
        {"[Bilinmeyen]", "bilinmeyen ad"},
        {"[frDB9.\"A\"]", "bilinmeyen veri kümesi"},
        {"[SUM(frDB.\"TUTAR\")]", "bandı bekleniyor"},
        {"[KAREKOK(4)]", "bilinmeyen işlev"},
        {"[(1 + 2]", "\")\" bekleniyor"},
    };
    for (const Case &c : cases) {
        CompiledText text;
        QString error;
        const bool ok = text.compile(QString::fromUtf8(c.text), scope, &error);
        // An empty C string is the marker for "must compile"; any other message must both fail the
        // compile and appear in the error.
        if (*c.message == 0)
            EXPECT_TRUE(ok) << c.text << ": " << error.toStdString();
        else
            EXPECT_TRUE(!ok && error.contains(QString::fromUtf8(c.message)))
                << c.text << ": " << error.toStdString();
    }
}

// A design with a multi-line SQL variable, a query with a master, and memo text holding a newline,
// "&" and "<...>" must come back from XML unchanged. The lookups by "memo1" and "sqld" show that
// names are found regardless of case.
TEST(ReportValueTest, ADesignKeepsEverythingThroughItsFile)
{
    DesignDocument design = DefaultReportDesign();
    design.variables.append(
        {QStringLiteral("SQLD"), QStringLiteral("SELECT * FROM A\nWHERE B < 3")});
    design.queries.append({QStringLiteral("qPlan"), QStringLiteral("SELECT * FROM P WHERE K = :K"),
                           QStringLiteral("frDB")});
    // findItem's result is dereferenced directly, so the default design must contain Memo1.
    design.findItem(QStringLiteral("Memo1"))
        ->props.insert(QStringLiteral("text"), QStringLiteral("İki\nsatır & <özel>"));
    const QByteArray first = WriteDesignXml(design);
    DesignDocument read;
    QString error;
    ASSERT_TRUE(ReadDesignXml(first, &read, &error)) << error.toStdString();
    // Writing the read design must give the same bytes as the first write, proving that reading
    // loses nothing the writer emits.
    EXPECT_EQ(QString::fromUtf8(WriteDesignXml(read)), QString::fromUtf8(first));
    EXPECT_EQ(read.findItem(QStringLiteral("memo1"))->prop(QStringLiteral("text")),
              QStringLiteral("İki\nsatır & <özel>"));
    EXPECT_EQ(read.findVariable(QStringLiteral("sqld"))->value,
              QStringLiteral("SELECT * FROM A\nWHERE B < 3"));
    EXPECT_EQ(read.queries.first().master, QStringLiteral("frDB"));
    // A wrong root element fails, and an unknown band kind fails with an error that names the
    // kind.
    EXPECT_FALSE(ReadDesignXml("<rapor/>", &read, &error));
    EXPECT_FALSE(
        ReadDesignXml("<report><page><band kind=\"yok\"/></page></report>", &read, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("yok"))) << error.toStdString();
}

} // namespace
