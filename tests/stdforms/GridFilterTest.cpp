/*
 * Checks how typed grid-filter cells become SQL conditions. BuildGridFilter parses each cell (a
 * column plus the text typed under it) into a FilterNode tree and collects one message per cell it
 * cannot parse. FilterSql writes that tree through a SqlDialect in one of two ways. In Literal
 * form every value is written into the text. In Bound form every value becomes a ? placeholder,
 * with the value appended to binds in the order the placeholders appear. Most checks render the
 * same tree both ways, so the two texts must keep the same shape.
 */
#include "stdforms/GridFilter.h"
#include "core/db/SqlDialect.h"

#include <gtest/gtest.h>

#include <QDate>

namespace {

// Caption equals the field name, so parse errors for these columns begin with the field name.
FilterColumn column(const char *field, FilterValueKind kind = FilterValueKind::Text)
{
    FilterColumn c;
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromLatin1(field);
    c.kind = kind;
    return c;
}

// Typed text on a lookup column is matched against the display field UNVANI of the lookup query.
// The matching keys are then used as an IN subquery on CARIID. The expected texts show the query's
// ORDER BY dropped inside that subquery.
FilterColumn accountLookup()
{
    FilterColumn c = column("CARIID", FilterValueKind::Integer);
    c.caption = QStringLiteral("Cari Hesap");
    c.lookup = FilterLookup{QStringLiteral("SELECT CARIID, UNVANI FROM KPM_CARI ORDER BY UNVANI"),
                            QStringLiteral("CARIID"), QStringLiteral("UNVANI")};
    return c;
}

// A switch column stores checkedValue for "on". In the cases, typing 1 compares with -1, and a
// "no" answer matches 0 or NULL.
FilterColumn switchColumn()
{
    FilterColumn c = column("AKTIF", FilterValueKind::Switch);
    c.checkedValue = -1;
    return c;
}

// Literal and bound renderings of one filter tree.
struct Written
{
    BoundText literal;
    BoundText bound;
};

// SQL Server unless a test names another backend; a dialect is created for each call.
Written written(const FilterNode &tree, DatabaseBackend backend = DatabaseBackend::SqlServer)
{
    const std::unique_ptr<SqlDialect> dialect = CreateDialect(backend);
    return {FilterSql(tree, *dialect, FilterValues::Literal),
            FilterSql(tree, *dialect, FilterValues::Bound)};
}

// Any parse error fails the calling test non-fatally and prints the messages, but the tree is
// still returned.
FilterNode rowOf(const QList<FilterCell> &cells, FilterNode::Join join = FilterNode::Join::And,
                 bool negated = false)
{
    QStringList errors;
    FilterNode tree = BuildGridFilter(cells, join, negated, &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    return tree;
}

} // namespace

// Each cell as the SQL Server text the program has always composed, and as what runs: the same
// shape with the values bound.
TEST(GridFilterTest, CellsBecomeTheTextsOfTheListFilter)
{
    // A date cell covers whole days as a half-open range. For example, 31.12.2011 becomes >= eve
    // AND < newYear, and <=31.12.2011 becomes just < newYear. SQL Server literals write dates
    // month first, as '12.31.2011'.
    const QDate eve(2011, 12, 31);
    const QDate newYear(2012, 1, 1);
    // Text columns get a trailing % added for LIKE unless the value is compared with < or >.
    // Integer columns bind qlonglong values but write quoted literals. Number cells read a comma
    // as the decimal point and a dot as a thousands separator, so 1.234,5 becomes 1234.5. Quotes
    // are doubled only in literals.
    struct Case
    {
        FilterColumn column;
        const char *typed;
        const char *literal;
        const char *bound;
        QVariantList binds;
    } cases[] = {
        {column("KODU"), "ABC", " (KODU  LIKE  'ABC%')", " (KODU  LIKE  ?)", {"ABC%"}},
        {column("KODU"), "ABC%", " (KODU  LIKE  'ABC%')", " (KODU  LIKE  ?)", {"ABC%"}},
        {column("KODU"), "=A%C", " (KODU  LIKE  'A%C%')", " (KODU  LIKE  ?)", {"A%C%"}},
        // "<>" turns around what "=" finds; "<" and ">" compare the text as typed.
        {column("KODU"), "<>ABC", " (KODU NOT LIKE 'ABC%')", " (KODU NOT LIKE ?)", {"ABC%"}},
        {column("KODU"), "<ABC", " (KODU < 'ABC')", " (KODU < ?)", {"ABC"}},
        {column("KODU"), ">= ABC", " (KODU >= 'ABC')", " (KODU >= ?)", {"ABC"}},
        {column("KODU"), "O'Brien", " (KODU  LIKE  'O''Brien%')", " (KODU  LIKE  ?)", {"O'Brien%"}},
        {column("ADRES1"), "(Boş)", " (ADRES1 IS NULL)", " (ADRES1 IS NULL)", {}},
        {column("ADRES1"), "=", " (ADRES1 IS NULL)", " (ADRES1 IS NULL)", {}},
        {column("ADRES1"), "(Boş Değil)", " (ADRES1 IS NOT NULL)", " (ADRES1 IS NOT NULL)", {}},
        {column("ADRES1"), "<>", " (ADRES1 IS NOT NULL)", " (ADRES1 IS NOT NULL)", {}},
        {column("ADET", FilterValueKind::Integer),
         "5",
         " (ADET = '5')",
         " (ADET = ?)",
         {qlonglong(5)}},
        {column("ADET", FilterValueKind::Integer),
         "> 3",
         " (ADET > '3')",
         " (ADET > ?)",
         {qlonglong(3)}},
        {column("ADET", FilterValueKind::Integer),
         "1..5",
         " (ADET BETWEEN '1' AND '5')",
         " (ADET BETWEEN ? AND ?)",
         {qlonglong(1), qlonglong(5)}},
        {column("TUTAR", FilterValueKind::Number), "2,5", " (TUTAR = 2.5)", " (TUTAR = ?)", {2.5}},
        {column("TUTAR", FilterValueKind::Number),
         "<>1.234,5",
         " (TUTAR <> 1234.5)",
         " (TUTAR <> ?)",
         {1234.5}},
        // Dates take whole days: a time of day on the last day is in.
        {column("TARIH", FilterValueKind::Date),
         "31.12.2011",
         " (TARIH >= '12.31.2011' AND TARIH < '01.01.2012')",
         " (TARIH >= ? AND TARIH < ?)",
         {eve, newYear}},
        {column("TARIH", FilterValueKind::Date),
         "01.12.2011..31.12.2011",
         " (TARIH >= '12.01.2011' AND TARIH < '01.01.2012')",
         " (TARIH >= ? AND TARIH < ?)",
         {QDate(2011, 12, 1), newYear}},
        {column("TARIH", FilterValueKind::Date),
         "<>31.12.2011",
         " (TARIH < '12.31.2011' OR TARIH >= '01.01.2012')",
         " (TARIH < ? OR TARIH >= ?)",
         {eve, newYear}},
        {column("TARIH", FilterValueKind::Date),
         "<=31.12.2011",
         " (TARIH < '01.01.2012')",
         " (TARIH < ?)",
         {newYear}},
        {column("TARIH", FilterValueKind::Date),
         ">31.12.2011",
         " (TARIH >= '01.01.2012')",
         " (TARIH >= ?)",
         {newYear}},
        {switchColumn(), "1", " (AKTIF = -1)", " (AKTIF = ?)", {-1}},
        {switchColumn(),
         "hayır",
         " (AKTIF = 0 OR AKTIF IS NULL)",
         " (AKTIF = ? OR AKTIF IS NULL)",
         {0}},
        {accountLookup(),
         "ABC",
         " (CARIID IN (SELECT CARIID FROM (SELECT CARIID, UNVANI FROM KPM_CARI) DDSET_LOOKUP "
         "WHERE  (UNVANI  LIKE  'ABC%') )) ",
         " (CARIID IN (SELECT CARIID FROM (SELECT CARIID, UNVANI FROM KPM_CARI) DDSET_LOOKUP "
         "WHERE  (UNVANI  LIKE  ?) )) ",
         {"ABC%"}},
        {accountLookup(), "(Boş)", " (CARIID IS NULL)", " (CARIID IS NULL)", {}},
        // A column named after a word of SQL.
        {column("NOT"), "x", " ([NOT]  LIKE  'x%')", " ([NOT]  LIKE  ?)", {"x%"}},
    };
    // Each case is a one-cell row; the literal rendering must never carry binds.
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const Written w = written(rowOf({{c.column, typed}}));
        EXPECT_EQ(w.literal.sql, QString::fromUtf8(c.literal)) << c.typed;
        EXPECT_TRUE(w.literal.binds.isEmpty()) << c.typed;
        EXPECT_EQ(w.bound.sql, QString::fromUtf8(c.bound)) << c.typed;
        EXPECT_EQ(w.bound.binds, c.binds) << c.typed;
    }
}

TEST(GridFilterTest, CellsThatCannotBeComparedSayWhatToType)
{
    // Each case gives a cell that must fail, and the one message it must produce, which starts
    // with the column's caption.
    struct Case
    {
        FilterColumn column;
        const char *typed;
        const char *error;
    } cases[] = {
        {column("ADET", FilterValueKind::Integer), "abc",
         "ADET: Lütfen bir tam sayı giriniz (aralık için 1..5)."},
        {column("ADET", FilterValueKind::Integer), "2,5",
         "ADET: Lütfen bir tam sayı giriniz (aralık için 1..5)."},
        {column("ADET", FilterValueKind::Integer), "1..x",
         "ADET: Lütfen bir tam sayı giriniz (aralık için 1..5)."},
        {column("TUTAR", FilterValueKind::Number), "O'Brien",
         "TUTAR: Lütfen bir sayı giriniz (örnek: 2,5; aralık için 1..2,5)."},
        {column("TARIH", FilterValueKind::Date), "32.13.2020",
         "TARIH: Lütfen geçerli bir tarih giriniz (gg.aa.yyyy; aralık için "
         "01.01.2024..31.01.2024)."},
        {switchColumn(), "<1", "AKTIF: Lütfen 1 ya da 0 giriniz."},
        {column("KODU"), ">", "KODU: karşılaştırılacak değeri yazınız."},
        {column("KOD U"), "x", "KOD U: bu kolonda süzme yapılamaz."},
    };
    // A failing cell leaves the tree empty and adds exactly one message.
    for (const Case &c : cases) {
        QStringList errors;
        const FilterNode tree = BuildGridFilter({{c.column, QString::fromUtf8(c.typed)}},
                                                FilterNode::Join::And, false, &errors);
        EXPECT_TRUE(tree.isEmpty()) << c.typed;
        EXPECT_EQ(errors, QStringList{QString::fromUtf8(c.error)}) << c.typed;
    }
    QString error;
    // A blank cell yields no condition and no error, so it is skipped quietly rather than
    // reported.
    EXPECT_FALSE(ParseFilterCell({column("KODU"), QStringLiteral("   ")}, &error));
    EXPECT_TRUE(error.isEmpty()) << "an empty cell asks for nothing";
}

TEST(GridFilterTest, TheRowJoinsItsCellsAndGroupsKeepTheirOrInBrackets)
{
    // The third cell is empty, so each rendered row below has only two conditions.
    const QList<FilterCell> cells{{column("KODU"), QStringLiteral("A")},
                                  {column("ADET", FilterValueKind::Integer), QStringLiteral("5")},
                                  {column("ADRES1"), QString()}};
    EXPECT_EQ(written(rowOf(cells)).literal.sql,
              QStringLiteral(" (KODU  LIKE  'A%') AND  (ADET = '5')"));
    EXPECT_EQ(written(rowOf(cells, FilterNode::Join::Or)).literal.sql,
              QStringLiteral(" (KODU  LIKE  'A%') OR  (ADET = '5')"));
    // Negation wraps the whole joined row in NOT ( ... ). Binds still follow cell order: A% first,
    // then 5.
    const Written negated = written(rowOf(cells, FilterNode::Join::Or, true));
    EXPECT_EQ(negated.literal.sql, QStringLiteral("NOT ( (KODU  LIKE  'A%') OR  (ADET = '5'))"));
    EXPECT_EQ(negated.bound.binds, (QVariantList{QStringLiteral("A%"), qlonglong(5)}));

    // A row with only the ADET condition becomes the root. An OR row is appended as a child and
    // written in brackets after the root's AND: the ADET condition, AND, then the bracketed
    // KODU-or-ADET group.
    FilterNode root = rowOf({cells.at(1)});
    root.children.append(rowOf(cells.mid(0, 1) + cells.mid(1, 1), FilterNode::Join::Or));
    EXPECT_EQ(written(root).literal.sql,
              QStringLiteral(" (ADET = '5') AND  ( (KODU  LIKE  'A%') OR  (ADET = '5'))"));
    // An empty tree writes nothing, not an empty bracket.
    EXPECT_TRUE(written(FilterNode()).bound.sql.isEmpty());
}

TEST(GridFilterTest, OtherDialectsCompareTextsIgnoringTurkishCase)
{
    // On SQLite, TRUPPER is applied to both the column and the value so that Turkish dotted and
    // dotless i compare without case. Date literals are written as 'yyyy-MM-dd 00:00:00'.
    // PostgreSQL instead uses UPPER with the ICU tr-TR collation.
    const FilterNode tree
        = rowOf({{column("KODU"), QStringLiteral("<>ıi")},
                 {column("TARIH", FilterValueKind::Date), QStringLiteral("05.01.2024")}});
    const Written sqlite = written(tree, DatabaseBackend::SQLite);
    EXPECT_EQ(sqlite.bound.sql, QStringLiteral(" (NOT TRUPPER(KODU) LIKE TRUPPER(?)) AND  (TARIH "
                                               ">= ? AND TARIH < ?)"));
    EXPECT_EQ(sqlite.bound.binds,
              (QVariantList{QStringLiteral("ıi%"), QDate(2024, 1, 5), QDate(2024, 1, 6)}));
    EXPECT_EQ(sqlite.literal.sql,
              QStringLiteral(" (NOT TRUPPER(KODU) LIKE TRUPPER('ıi%')) AND  (TARIH >= "
                             "'2024-01-05 00:00:00' AND TARIH < '2024-01-06 00:00:00')"));
    const Written postgres = written(tree, DatabaseBackend::PostgreSQL);
    EXPECT_TRUE(postgres.bound.sql.startsWith(
        QStringLiteral(" (NOT UPPER(CAST(KODU AS TEXT) COLLATE \"tr-TR-x-icu\") LIKE")))
        << postgres.bound.sql.toStdString();
}
