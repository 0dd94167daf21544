#include "reports/InlineQuery.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(InlineQueryTest, ConditionsGoAfterTheRealWhereOnly)
{
    const QString extra = QStringLiteral("KODU='A' OR KODU='B'");
    const struct
    {
        const char *sql;
        const char *expected;
    } cases[] = {
        {"SELECT * FROM T WHERE A=1", "SELECT * FROM T WHERE (KODU='A' OR KODU='B') AND (A=1)"},
        // The clause ends where ORDER BY or GROUP BY begins; its own OR keeps its meaning.
        {"SELECT * FROM T WHERE A=1 OR B=2 ORDER BY X",
         "SELECT * FROM T WHERE (KODU='A' OR KODU='B') AND (A=1 OR B=2) ORDER BY X"},
        {"SELECT K, COUNT(*) FROM T where A=1 GROUP BY K",
         "SELECT K, COUNT(*) FROM T where (KODU='A' OR KODU='B') AND (A=1) GROUP BY K"},
        // The same letters in a string, a name or a comment are not a WHERE.
        {"SELECT 'WHERE x' AS W, NOWHERE, [WHERE] FROM T -- WHERE\n",
         "SELECT 'WHERE x' AS W, NOWHERE, [WHERE] FROM T -- WHERE\n"},
        {"SELECT * FROM T WHERE ACIKLAMA='a WHERE b' /* WHERE */",
         "SELECT * FROM T WHERE (KODU='A' OR KODU='B') AND (ACIKLAMA='a WHERE b') /* WHERE */"},
        // Subqueries get the condition too; each closes at its own parenthesis.
        {"SELECT * FROM T WHERE ID IN (SELECT ID FROM U WHERE B=2) AND C=3",
         "SELECT * FROM T WHERE (KODU='A' OR KODU='B') AND (ID IN (SELECT ID FROM U WHERE "
         "(KODU='A' OR KODU='B') AND (B=2)) AND C=3)"},
        // A trailing comment stays outside the closing parenthesis.
        {"SELECT * FROM T WHERE A=1 -- son",
         "SELECT * FROM T WHERE (KODU='A' OR KODU='B') AND (A=1) -- son"},
        {"SELECT * FROM T ORDER BY A", "SELECT * FROM T ORDER BY A"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InsertWhereCondition(QString::fromUtf8(c.sql), extra),
                  QString::fromUtf8(c.expected))
            << c.sql;
    EXPECT_EQ(
        InsertWhereCondition(QStringLiteral("SELECT * FROM T WHERE A=1"), QStringLiteral("  ")),
        QStringLiteral("SELECT * FROM T WHERE A=1"));
}

TEST(InlineQueryTest, TodayIsReplacedAsAWordOutsideLiterals)
{
    EXPECT_EQ(ReplaceTodayKeyword(QStringLiteral("SELECT * FROM T WHERE TARIH<=BUGUN AND BUGUNKU=1 "
                                                 "AND ACIKLAMA<>'BUGUN'"),
                                  QStringLiteral("'2011-03-25'")),
              QStringLiteral(
                  "SELECT * FROM T WHERE TARIH<='2011-03-25' AND BUGUNKU=1 AND ACIKLAMA<>'BUGUN'"));
}

} // namespace
