/*
 * Unit tests for the helpers that turn list settings into SQL conditions: the date bar's tag
 * ranges, tab captions and their conditions, and the branch filters. Each condition helper returns
 * a BoundText that pairs SQL text with its bound values, and an empty SQL text means no condition.
 * The tests check both parts and check that column names or values that do not parse yield no SQL
 * or an error text. The branch helpers take a dialect, built here for PostgreSQL without a
 * database.
 */
#include "stdforms/ListConditions.h"
#include "core/db/SqlDialect.h"

#include <gtest/gtest.h>

TEST(ListConditionsTest, DateBarRangesAndTheWholeLastDay)
{
    // A fixed date in a leap year, so tag 2 ends on 29 February and tag 4 runs from the 15th to
    // that day.
    const QDate today(2024, 2, 15);
    struct Case
    {
        int tag;
        QDate first;
        QDate last;
    } cases[] = {
        {1, today, today},
        {2, QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {3, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {4, today, QDate(2024, 2, 29)},
    };
    // Tags 1 to 4 give today, this month, this year and today through the month end; the tag is
    // streamed with each failure to name the broken case.
    for (const Case &c : cases) {
        const auto range = DateBarRange(c.tag, today);
        ASSERT_TRUE(range) << c.tag;
        EXPECT_EQ(range->first, c.first) << c.tag;
        EXPECT_EQ(range->second, c.last) << c.tag;
    }
    // Tags outside 1..4 have no range and return an empty optional.
    EXPECT_FALSE(DateBarRange(0, today));
    EXPECT_FALSE(DateBarRange(5, today));

    const BoundText range
        = DateRangeCondition(QStringLiteral("TARIH"), QDate(2024, 1, 31), QDate(2024, 2, 29));
    // The upper bound is exclusive and one day past the last date, so times later on 29 February
    // still fall inside: 2024-02-29 plus one day binds 2024-03-01.
    EXPECT_EQ(range.sql, QStringLiteral("TARIH >= ? AND TARIH < ?"));
    EXPECT_EQ(range.binds, (QVariantList{QDate(2024, 1, 31), QDate(2024, 3, 1)}));
    // A column text that is not a plain field name gives an empty condition instead of being
    // placed in the SQL.
    EXPECT_TRUE(DateRangeCondition(QStringLiteral("TARIH; DROP"), today, today).sql.isEmpty());
}

TEST(ListConditionsTest, TabCaptionsAndTheirConditions)
{
    // Both caption builders put &0 HEPSI first; built from values, the rest are numbered 1, 2 in
    // order.
    EXPECT_EQ(TabCaptionsFromValues({QStringLiteral("Merkez"), QStringLiteral("Depo")}),
              (QStringList{QStringLiteral("&0 HEPSI"), QStringLiteral("&1 Merkez"),
                           QStringLiteral("&2 Depo")}));
    // Built from lines, blank lines are dropped whether they end in CRLF or LF, and each line
    // keeps its own &n prefix, so &3 stays &3.
    EXPECT_EQ(TabCaptionsFromLines(QStringLiteral("&1 Merkez\r\n\r\n&3 12:: Şube\n")),
              (QStringList{QStringLiteral("&0 HEPSI"), QStringLiteral("&1 Merkez"),
                           QStringLiteral("&3 12:: Şube")}));

    // In the cases, the text after &n up to a colon is the value, so &4 O'Brien: soyadı binds
    // O'Brien. With a double colon the value must be a number, so 12:: binds 12.0. On TARIH the
    // value is read as a dd.MM.yyyy day and becomes a one-day half-open range. &0 captions give no
    // condition.
    struct Case
    {
        const char *column;
        const char *caption;
        const char *sql; // empty: no condition
        QVariantList binds;
        const char *error;
    } cases[] = {
        {"SUBE", "&2 Merkez", "SUBE = ?", {"Merkez"}, ""},
        {"SUBEID", "&3 12:: Şube", "SUBEID = ?", {12.0}, ""},
        {"SUBE", "&4 O'Brien: soyadı", "SUBE = ?", {"O'Brien"}, ""},
        {"SUBE", "&0 HEPSI", "", {}, ""},
        {"SUBE", "&0 ALL", "", {}, ""},
        {"TARIH",
         "&1 05.01.2024",
         "TARIH >= ? AND TARIH < ?",
         {QDate(2024, 1, 5), QDate(2024, 1, 6)},
         ""},
        {"SUBEID", "&3 12 OR 1=1:: Şube", "", {}, "Sekmedeki değer bir sayı değil: 12 OR 1=1"},
        {"TARIH", "&1 Ocak", "", {}, "Sekmedeki değer bir tarih değil: Ocak"},
        {"SUBE ID", "&1 A", "", {}, "Grup alanı geçerli bir alan adı değil: SUBE ID"},
    };
    for (const Case &c : cases) {
        QString error;
        const std::optional<BoundText> condition
            = TabCondition(QString::fromUtf8(c.column), QString::fromUtf8(c.caption), &error);
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.caption;
        // A condition is returned exactly when no error text was set, so every case checks both.
        EXPECT_EQ(condition.has_value(), error.isEmpty()) << c.caption;
        if (!condition)
            continue;
        EXPECT_EQ(condition->sql, QString::fromUtf8(c.sql)) << c.caption;
        EXPECT_EQ(condition->binds, c.binds) << c.caption;
    }
    // TabCaptionValue gives the parsed part alone: the text before the double colon and a flag
    // that it is numeric.
    const TabValue number = TabCaptionValue(QStringLiteral("&3 12:: Şube"));
    EXPECT_EQ(number.value, QStringLiteral("12"));
    EXPECT_TRUE(number.number);
}

TEST(ListConditionsTest, BranchConditionsHoldTheBoxAndTheUsersOwnBranches)
{
    const std::unique_ptr<SqlDialect> dialect = CreateDialect(DatabaseBackend::PostgreSQL);
    // Branch lists are comma-wrapped codes; parsing drops empty items and the repeated 01 while
    // keeping first-seen order, and BranchListText wraps the codes back as ,01,03,.
    EXPECT_EQ(BranchCodes(QStringLiteral(",01,03,,01")),
              (QStringList{QStringLiteral("01"), QStringLiteral("03")}));
    EXPECT_EQ(BranchListText({QStringLiteral("01"), QStringLiteral("03")}),
              QStringLiteral(",01,03,"));

    // Each code becomes a LIKE on %,code,%, so a code matches only as a whole item of the stored
    // list; rows whose list is NULL or empty pass through the COALESCE test.
    const BoundText multi
        = MultiBranchCondition(*dialect, QStringLiteral("KSKODU"), QStringLiteral("01,03"));
    EXPECT_EQ(multi.sql, QStringLiteral("(KSKODU LIKE ?) OR (KSKODU LIKE ?) OR  "
                                        "COALESCE(KSKODU, '')=''"));
    EXPECT_EQ(multi.binds, (QVariantList{QStringLiteral("%,01,%"), QStringLiteral("%,03,%")}));
    // An empty code text gives no condition at all, not even the COALESCE part.
    EXPECT_TRUE(MultiBranchCondition(*dialect, QStringLiteral("KSKODU"), QString()).sql.isEmpty());
    // Code lists turn into IN lists with one placeholder per code; the SUBEID form maps the codes
    // through SUBELER.
    EXPECT_EQ(BranchCodeCondition(QStringLiteral(",01,03,")).sql,
              QStringLiteral("SUBEKODU IN (?, ?)"));
    EXPECT_EQ(BranchIdCondition(QStringLiteral(",01,")).sql,
              QStringLiteral("SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN (?))"));

    // Each input gives the list's columns, two switches, the box value and the user's branch list;
    // the expected SQL ANDs the box condition with the user's own condition.
    struct Case
    {
        BranchFilterInput input;
        const char *sql;
        QVariantList binds;
    } cases[] = {
        // The user's own branch holds with an empty box.
        {{{QStringLiteral("SUBEKODU")}, false, true, QString(), QStringLiteral(",01,")},
         "(SUBEKODU IN (?))",
         {"01"}},
        {{{QStringLiteral("SUBEKODU")},
          false,
          true,
          QStringLiteral(",01,02,"),
          QStringLiteral(",01,")},
         "(SUBEKODU IN (?, ?)) AND (SUBEKODU IN (?))",
         {"01", "02", "01"}},
        // Both list columns: either may match for the box, each must for the user.
        {{{QStringLiteral("KSKODU"), QStringLiteral("SKODU")},
          false,
          true,
          QStringLiteral(",02,"),
          QStringLiteral(",02,")},
         "(((KSKODU LIKE ?) OR  COALESCE(KSKODU, '')='') OR ((SKODU LIKE ?) OR  "
         "COALESCE(SKODU, '')='')) AND ((KSKODU LIKE ?) OR  COALESCE(KSKODU, '')='') AND "
         "((SKODU LIKE ?) OR  COALESCE(SKODU, '')='')",
         {"%,02,%", "%,02,%", "%,02,%", "%,02,%"}},
        // SUBEID counts only where the data set requires a branch.
        {{{QStringLiteral("SUBEID")}, false, false, QString(), QStringLiteral(",01,")}, "", {}},
        {{{QStringLiteral("SUBEID")}, true, false, QString(), QStringLiteral(",01,")},
         "(SUBEID IN (SELECT SUBEID FROM SUBELER WHERE SUBEKODU IN (?)))",
         {"01"}},
        {{{QStringLiteral("ADI")}, false, false, QStringLiteral(",01,"), QStringLiteral(",01,")},
         "",
         {}},
    };
    // With two list columns, the box condition ORs them while the user condition repeats once per
    // column, ANDed, so each column adds two binds, as the four %,02,% binds show.
    for (const Case &c : cases) {
        const BoundText out = BranchFilterCondition(*dialect, c.input);
        EXPECT_EQ(out.sql, QString::fromUtf8(c.sql)) << c.sql;
        EXPECT_EQ(out.binds, c.binds) << c.sql;
    }
    // SUBEID counts as a branch column only when the second argument is true, matching the
    // BranchFilterCondition cases above.
    EXPECT_TRUE(HasBranchColumns({QStringLiteral("SKODU")}, false));
    EXPECT_FALSE(HasBranchColumns({QStringLiteral("SUBEID")}, false));
    EXPECT_TRUE(HasBranchColumns({QStringLiteral("SUBEID")}, true));
}
