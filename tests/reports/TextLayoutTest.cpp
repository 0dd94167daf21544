/*
 * Tests ExpandTextLayout, which turns layout lines into report lines. Bracket markers outside
 * braces are filled from a header row set and the context. The brace-enclosed detail line is
 * repeated for each row of the row set, with group headings, footers, totals and padding added.
 * plainContext fixes the dates, user and titles so expected lines are stable. The expand helper
 * keeps only the lines, and the last test reads the headings as well. Field width is the marker's
 * length, brackets included, and the braces themselves print as blanks.
 */
#include "TableRows.h"

#include "reports/PrinterCodes.h"
#include "reports/TextLayout.h"
#include "support/QtPrinters.h"

#include "core/db/Statements.h"

#include <gtest/gtest.h>

namespace {

using Column = TableRows::Column;

// Program date and current date differ on purpose, so markers that read one or the other can be
// told apart.
TextReportContext plainContext(const QString &name = QStringLiteral("TEST.RPR"))
{
    TextReportContext context;
    context.layoutName = name;
    context.userCode = QStringLiteral("AHMET");
    context.programDate = QDate(2011, 3, 25);
    context.now = QDateTime(QDate(2011, 3, 26), QTime(14, 3, 22));
    context.secondTitle = QStringLiteral("İkinci Başlık");
    context.vorlindTitle = QStringLiteral("DUZIDAVUR");
    // Left off so that the listed-count block appears only in the test that turns it on.
    context.printListedCount = false;
    return context;
}

QStringList expand(const QStringList &layout, ReportRows *header, ReportRows *rows,
                   const TextReportContext &context = plainContext())
{
    return ExpandTextLayout(layout, header, rows, context).lines;
}

// A row data set of groups, names and amounts.
TableRows salesRows()
{
    return TableRows({{QStringLiteral("GRUP"), FieldKind::String},
                      {QStringLiteral("ADI"), FieldKind::String},
                      {QStringLiteral("TUTAR"), FieldKind::Float},
                      {QStringLiteral("ADET"), FieldKind::Integer}},
                     {{QStringLiteral("A"), QStringLiteral("Ali"), 10.5, 1},
                      {QStringLiteral("A"), QStringLiteral("Ayşe"), 20.25, 2},
                      {QStringLiteral("B"), QStringLiteral("Bora"), 5.0, 0}});
}

struct HeaderCase
{
    const char *layout;
    const char *expected;
};

TEST(TextLayoutTest, HeaderFieldsKeepTheirColumns)
{
    TableRows header(
        {{QStringLiteral("KODU"), FieldKind::String},
         {QStringLiteral("TUTAR"), FieldKind::Float},
         {QStringLiteral("FIYAT"), FieldKind::Money},
         {QStringLiteral("GIRISSAAT"), FieldKind::DateTime},
         {QStringLiteral("ADET"), FieldKind::Integer}},
        {{QStringLiteral("ABCD"), 1250.5, 3.0, QDateTime(QDate(2011, 3, 25), QTime(9, 7, 41)), 7}});
    // Each marker fills exactly its own width. "[BUGUN   ]" is 10 characters and takes the
    // 10-character program date. "[BUGUN+7  ]" adds 7 days: 25.03 plus 7 is 01.04. "[GTARIH   ]"
    // reads the current date, 26.03.
    const HeaderCase cases[] = {
        // 4 characters centred in 9 columns: 3 blanks before, 2 after.
        {"|[:KODU  ]|", "|   ABCD  |"},
        {"|[KODU]|", "|ABCD  |"},
        {"|[>KODU   ]|", "|      ABCD|"},
        {"[BUGUN   ] x", "25.03.2011 x"},
        {"[>BUSAAT ]", "  14:03:22"},
        {"[GTARIH   ]", "26.03.2011 "},
        {"[BUGUN+7  ]", "01.04.2011 "},
        {"[PYETKILI]", "AHMET     "},
        {"[UNVAN2        ]", "İkinci Başlık   "},
        {"[vorlind   ]", "DUZIDAVUR   "},
        {"a[FILITRE]b", "a         b"},
        {"[YOKALAN   ]", "UNDEFINED   "},
        {"[.0    ]", "ABCD    "},
        // Numbers: the decimals of the marker, else of the last right-aligned field before it.
        {"[~2TUTAR   ]", "    1.250,50"},
        {"[~TUTAR    ]", "    1.250,50"},
        {"[>TUTAR    ]", "       1.251"},
        {"[TUTAR     ]", "1.251       "},
        {"[~3TUTAR   ][TUTAR     ]", "   1.250,5001.250,500   "},
        // A currency field with no decimals shows 2.
        {"[FIYAT     ]", "3,00        "},
        {"[$TUTAR    ]", "    1.250,50"},
        {"[>*MTUTAR        ]", "     1.250.500.000"},
        {"[~2/MTUTAR]", "       0,00"},
        {"[%TUTAR                      ]", "BinİkiYüzElliTL-ElliKR        "},
        {"[GIRISSAAT]", "09:07      "},
        // An integer header field is not a number: its text as it is.
        {"[>ADET ]", "       7"},
        {"[TUTAR:N   ]", "1.251       "},
        // A value longer than its field is cut.
        {"[UNVAN2]", "İkinci B"},
    };
    for (const HeaderCase &c : cases) {
        // No row set is given, so only header markers are filled and each case yields one line.
        const QStringList lines = expand({QString::fromUtf8(c.layout)}, &header, nullptr);
        ASSERT_EQ(lines.size(), 1) << c.layout;
        EXPECT_EQ(lines.first(), QString::fromUtf8(c.expected)) << c.layout;
    }
}

TEST(TextLayoutTest, PrinterCommandsGoInWithoutMovingTheText)
{
    QStringList infos;
    TextReportContext context = plainContext();
    context.showInfo = [&infos](const QString &text) { infos.append(text); };
    // The 8 characters of "<027015>" become the two codes at the start of the line and 8 blanks in
    // their place, so the date still lands in its layout column.
    const QStringList lines
        = expand({QStringLiteral("<027015>AB [BUGUN   ]")}, nullptr, nullptr, context);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first(),
              QString(PrinterCode(27)) + PrinterCode(15) + QStringLiteral("        AB 25.03.2011"));
    EXPECT_EQ(VisibleText(lines.first()), QStringLiteral("        AB 25.03.2011"));
    EXPECT_TRUE(infos.isEmpty());

    // "<0271>" reads 027 and then meets an incomplete group. The info callback is called once and
    // all 6 span characters still turn into blanks.
    const QStringList bad = expand({QStringLiteral("x<0271>y")}, nullptr, nullptr, context);
    // What was read before the bad group still goes in; the rest of the span is dropped.
    EXPECT_EQ(bad.first(), QStringLiteral("x") + PrinterCode(27) + QStringLiteral("      y"));
    EXPECT_EQ(infos, QStringList{QStringLiteral(
                         "Yazıcı Komutları Hatalı; Formatı <027015> Şeklinde Olmalı")});
}

TEST(TextLayoutTest, GroupsPrintFootersBetweenGroupsAndGrandTotals)
{
    TableRows rows = salesRows();
    // "^" marks GRUP as the group field and "+" totals TUTAR with no decimals. 10.5 prints as 11,
    // group A's 30.75 as 31 and the grand total 35.75 as 36.
    const QStringList lines
        = expand({QStringLiteral("Başlık"), QStringLiteral("------"),
                  QStringLiteral("{[^GRUP   ] [ADI     ] [+TUTAR    ]}"), QStringLiteral("son")},
                 nullptr, &rows);
    // The template is the detail line with its braces as blanks: 36 columns. "+" totals with
    // no decimals.
    const QStringList expected = {
        QStringLiteral("Başlık"),
        QStringLiteral("------"),
        // The first group has only a heading.
        QStringLiteral(" Grup : A"),
        QStringLiteral(" ........"),
        QStringLiteral(" A          Ali                  11 "),
        QStringLiteral(" A          Ayşe                 20 "),
        QStringLiteral(" __________________________________"),
        QStringLiteral(" Adet :    2                     31 "),
        QString(),
        QStringLiteral(" Grup : B"),
        QStringLiteral(" ........"),
        QStringLiteral(" B          Bora                  5 "),
        // The last group has a footer and no heading.
        QStringLiteral(" __________________________________"),
        QStringLiteral(" Adet :    1                      5 "),
        QString(),
        QStringLiteral(" ==================================="),
        QStringLiteral("                                 36 "),
        QStringLiteral(" "),
        QStringLiteral("son"),
    };
    EXPECT_EQ(lines, expected);
}

TEST(TextLayoutTest, DecimalsOfRowsAndTotals)
{
    TableRows rows = salesRows();
    // Index 3 is the rule and index 4 the grand total line, after the three rows.
    const QStringList withDigit
        = expand({QStringLiteral("{[ADI     ] [~2TUTAR   ]}")}, nullptr, &rows);
    EXPECT_EQ(withDigit.at(0), QStringLiteral(" Ali               10,50 "));
    EXPECT_EQ(withDigit.at(2), QStringLiteral(" Bora               5,00 "));
    EXPECT_EQ(withDigit.at(4), QStringLiteral("                   35,75 "));
    // "~" without a digit: whole numbers in rows, 2 decimals in totals.
    const QStringList noDigit
        = expand({QStringLiteral("{[ADI     ] [~TUTAR    ]}")}, nullptr, &rows);
    EXPECT_EQ(noDigit.at(0), QStringLiteral(" Ali                  11 "));
    EXPECT_EQ(noDigit.at(1), QStringLiteral(" Ayşe                 20 "));
    EXPECT_EQ(noDigit.at(4), QStringLiteral("                   35,75 "));
    // "|" aligns with its decimals and is not totalled; "#" numbers the rows.
    const QStringList plain = expand({QStringLiteral("{[ # ] [|1TUTAR ]}")}, nullptr, &rows);
    EXPECT_EQ(plain.mid(0, 3), (QStringList{QStringLiteral(" 1           10,5 "),
                                            QStringLiteral(" 2           20,3 "),
                                            QStringLiteral(" 3            5,0 ")}));
    EXPECT_EQ(plain.at(4), QString(18, QLatin1Char(' ')));
}

TEST(TextLayoutTest, CalculatedColumnsAndBalances)
{
    TableRows rows(
        {{QStringLiteral("BORC"), FieldKind::Float}, {QStringLiteral("ALACAK"), FieldKind::Float}},
        {{100.0, 0.0}, {0.0, 30.0}, {50.0, 25.0}, {0.0, 150.0}});
    // Column 3 divides column 1 by column 2 (0 where column 2 is 0); column 4 is the running
    // balance of columns 1 and 2 with its side.
    const QStringList lines = expand(
        {QStringLiteral("{[+BORC ] [+ALACAK] [>&01/02 ] [+&&01-02BA      ]}")}, nullptr, &rows);
    EXPECT_EQ(lines.mid(0, 4),
              (QStringList{QStringLiteral("      100         0       0,00         100,00 (B) "),
                           QStringLiteral("        0        30       0,00          70,00 (B) "),
                           QStringLiteral("       50        25       2,00          95,00 (B) "),
                           QStringLiteral("        0       150       0,00         -55,00 (A) ")}));
    // Index 4 is the rule. The totals line sums BORC and ALACAK, leaves the calculated column
    // blank and repeats the final balance.
    EXPECT_EQ(lines.at(5), QStringLiteral("      150       205                    -55,00 (A) "));
}

TEST(TextLayoutTest, MinimumRowsPadTheBody)
{
    TableRows rows({{QStringLiteral("ADI"), FieldKind::String}}, {{QStringLiteral("a")},
                                                                  {QStringLiteral("b")},
                                                                  {QStringLiteral("c")},
                                                                  {QStringLiteral("d")},
                                                                  {QStringLiteral("e")}});
    // The "12" after the closing brace is the minimum body length. 5 rows leave 7 empty lines,
    // added after the totals.
    const QStringList lines
        = expand({QStringLiteral("{[ADI ]}12"), QStringLiteral("alt")}, nullptr, &rows);
    // 5 rows, the rule, the grand total line, 7 empty lines, the detail line's blank, "alt".
    ASSERT_EQ(lines.size(), 5 + 2 + 7 + 2);
    // The totals line is 8 blanks, the width of "{[ADI ]}", since nothing is totalled.
    EXPECT_EQ(lines.at(6), QStringLiteral("        "));
    for (int i = 7; i < 14; ++i)
        EXPECT_EQ(lines.at(i), QString()) << i;
    EXPECT_EQ(lines.at(14), QStringLiteral(" "));
    EXPECT_EQ(lines.at(15), QStringLiteral("alt"));
}

TEST(TextLayoutTest, WithoutRowsTheDetailLineIsOneBlankLine)
{
    // With no row set at all, the detail line collapses to a single blank line and no rule or
    // totals are printed.
    EXPECT_EQ(expand({QStringLiteral("a"), QStringLiteral("{[ADI ]}"), QStringLiteral("b")},
                     nullptr, nullptr),
              (QStringList{QStringLiteral("a"), QStringLiteral(" "), QStringLiteral("b")}));
    // An empty row data set still closes with the rule and the (zero) totals.
    TableRows none({{QStringLiteral("TUTAR"), FieldKind::Float}}, {});
    TextReportContext context = plainContext();
    context.printListedCount = true;
    // printListedCount adds the underscore rule and the listed count, 0 here, after the usual
    // closing lines.
    EXPECT_EQ(expand({QStringLiteral("{[+TUTAR]}")}, nullptr, &none, context),
              (QStringList{QStringLiteral(" ========="), QStringLiteral("        0 "),
                           QStringLiteral(" "), QStringLiteral(" _______________"),
                           QStringLiteral(" Listelenen    0"), QStringLiteral(" ")}));
}

TEST(TextLayoutTest, OnlyTheTemplatesOwnLetterSplitsALine)
{
    TableRows rows(
        {{QStringLiteral("ADI"), FieldKind::String}, {QStringLiteral("NOT"), FieldKind::String}},
        {{QStringLiteral("Émile é"), QStringLiteral("café")}});
    // The "é" between the markers in the template splits each row into two output lines. The same
    // letter inside the data does not.
    const QStringList lines = expand({QStringLiteral("{[ADI    ]é[NOT  ]}")}, nullptr, &rows);
    EXPECT_EQ(lines.at(0), QStringLiteral(" Émile é  "));
    EXPECT_EQ(lines.at(1), QStringLiteral("café    "));
    // The rule stops before the split column.
    EXPECT_EQ(lines.at(2), QStringLiteral(" ========="));
}

TEST(TextLayoutTest, SubgroupsCloseInsideTheirGroups)
{
    TableRows rows({{QStringLiteral("G"), FieldKind::String},
                    {QStringLiteral("S"), FieldKind::String},
                    {QStringLiteral("T"), FieldKind::Float}},
                   {{QStringLiteral("A"), QStringLiteral("x"), 1.0},
                    {QStringLiteral("A"), QStringLiteral("x"), 2.0},
                    {QStringLiteral("A"), QStringLiteral("y"), 4.0},
                    {QStringLiteral("B"), QStringLiteral("y"), 8.0}});
    // "_" marks S as the subgroup field. Subgroup footers close before their group's footer: group
    // A gives x = 1 + 2 = 3 and y = 4, so the group total is 7. The grand total is 7 + 8 = 15.
    const QStringList lines = expand({QStringLiteral("{[^G] [_S] [+T     ]}")}, nullptr, &rows);
    const QStringList expected = {
        QStringLiteral(" Grup : A"),
        QStringLiteral(" ........"),
        QStringLiteral("   Alt Grup : x....."),
        QStringLiteral(" A    x            1 "),
        QStringLiteral(" A    x            2 "),
        QStringLiteral("   ................."),
        QStringLiteral("   Adet:   2       3 "),
        QString(),
        QStringLiteral("   Alt Grup : y....."),
        QStringLiteral(" A    y            4 "),
        QStringLiteral("   ................."),
        QStringLiteral("   Adet:   1       4 "),
        QString(),
        QStringLiteral(" ___________________"),
        QStringLiteral(" Adet :    3       7 "),
        QString(),
        QStringLiteral(" Grup : B"),
        QStringLiteral(" ........"),
        QStringLiteral("   Alt Grup : y....."),
        QStringLiteral(" B    y            8 "),
        QStringLiteral("   ................."),
        QStringLiteral("   Adet:   1       8 "),
        QString(),
        QStringLiteral(" ___________________"),
        QStringLiteral(" Adet :    1       8 "),
        QString(),
        QStringLiteral(" ===================="),
        QStringLiteral("                  15 "),
        QStringLiteral(" "),
    };
    EXPECT_EQ(lines, expected);
}

TEST(TextLayoutTest, MissingDetailFieldsAskOnceAndStopOnNo)
{
    TableRows rows = salesRows();
    QStringList asked;
    TextReportContext context = plainContext();
    // The callback is asked once per missing field name, not once per row. It returns true so the
    // field prints as blanks.
    context.continueWithoutField = [&asked](const QString &field) {
        asked.append(field);
        return true;
    };
    const QStringList lines = expand({QStringLiteral("{[ADI ] [YOK ]}")}, nullptr, &rows, context);
    EXPECT_EQ(asked, QStringList{QStringLiteral("YOK")});
    EXPECT_EQ(lines.at(0), QStringLiteral(" Ali           "));

    // Answering no stops the expansion with EException.
    context.continueWithoutField = [](const QString &) { return false; };
    EXPECT_THROW(expand({QStringLiteral("{[ADI ] [YOK ]}")}, nullptr, &rows, context), EException);
    // Passwords are never printed: the field counts as missing.
    TableRows users({{QStringLiteral("KODU"), FieldKind::String},
                     {QStringLiteral("SIFRESI"), FieldKind::String}},
                    {{QStringLiteral("S"), QStringLiteral("gizli")}});
    // SIFRESI exists in the rows but counts as missing, so the callback that answers no stops the
    // run.
    EXPECT_THROW(expand({QStringLiteral("{[KODU] [SIFRESI]}")}, nullptr, &users, context),
                 EException);
}

TEST(TextLayoutTest, TheLayoutsStatementBringsTheRows)
{
    TableRows brought = salesRows();
    QStringList statements;
    TextReportContext context = plainContext();
    context.runStatement = [&](const QString &sql) -> ReportRows * {
        statements.append(sql);
        return &brought;
    };
    // The line of ">" characters marks the next line as a statement. Its rows from runStatement
    // replace the row set argument, which is null here.
    const QStringList lines
        = expand({QStringLiteral(">>>>>>>>>>>>>>>"), QStringLiteral("SELECT * FROM SATIS"),
                  QStringLiteral("{[ADI  ]}")},
                 nullptr, nullptr, context);
    EXPECT_EQ(statements, QStringList{QStringLiteral("SELECT * FROM SATIS")});
    EXPECT_EQ(lines.mid(0, 3),
              (QStringList{QStringLiteral(" Ali     "), QStringLiteral(" Ayşe    "),
                           QStringLiteral(" Bora    ")}));
    // A failing statement stops the run instead of printing other rows.
    context.runStatement
        = [](const QString &) -> ReportRows * { throw EException(QStringLiteral("hata")); };
    // The thrown EException passes through ExpandTextLayout, even though a usable row set was
    // passed in.
    EXPECT_THROW(expand({QStringLiteral(">>>>>>>>>>>>>>>"), QStringLiteral("SELECT x"),
                         QStringLiteral("{[ADI  ]}")},
                        nullptr, &brought, context),
                 EException);
}

TEST(TextLayoutTest, HeadingsConditionsAndBoldRows)
{
    TableRows rows(
        {{QStringLiteral("ADI"), FieldKind::String}, {QStringLiteral("Font"), FieldKind::Integer}},
        {{QStringLiteral("a"), 1}, {QStringLiteral("b"), 0}});
    TextReportContext context = plainContext(QStringLiteral("UYE.LST"));
    // The conditions are trimmed and cut to the 8-column detail width, then printed after the
    // first line followed by an empty line.
    context.conditionsText = QStringLiteral("  KODU > 5 ve uzun bir koşul  ");
    // Rows whose Font value is 1 are wrapped in the bold codes 27 71 and 27 72, while a 0 row
    // prints plainly.
    context.boldByFontField = true;
    const TextReportText text
        = ExpandTextLayout({QStringLiteral("Başlık"), QStringLiteral(" Adı"),
                            QStringLiteral(" ---"), QStringLiteral("{[ADI ]}")},
                           nullptr, &rows, context);
    // The two lines after the title become the page headings kept for later pages.
    EXPECT_EQ(text.headings.line1, QStringLiteral(" Adı"));
    EXPECT_EQ(text.headings.line2, QStringLiteral(" ---"));
    EXPECT_EQ(text.lines.mid(0, 6),
              (QStringList{QStringLiteral("Başlık"), QStringLiteral(" KODU > "), QString(),
                           QStringLiteral(" Adı"), QStringLiteral(" ---"),
                           QString(PrinterCode(27)) + PrinterCode(71) + QStringLiteral(" a      ")
                               + PrinterCode(27) + PrinterCode(72)}));
    EXPECT_EQ(text.lines.at(6), QStringLiteral(" b      "));
}

} // namespace
