/*
 * Tests creating and completing a table from the fields declared on a TDDSet. The declare helper
 * sets the table name and four fields of different kinds. CreateTableFromFields builds a missing
 * table with the first id field as primary key and refuses an existing one. CompleteTable asks
 * before creating a missing table, adds missing columns to an existing one without asking, and
 * opens the data set afterwards.
 */
#include "core/dataset/DDSet.h"
#include "core/dataset/TableFromFields.h"
#include "core/db/SqlQuery.h"
#include "support/DbFixture.h"

class TableFromFieldsTest : public DbTest
{
protected:
    void declare(TDDSet &ds)
    {
        ds.eTableName = QStringLiteral("YENITABLO");
        ds.addField(QStringLiteral("YENIID"), FieldKind::Integer);
        ds.addField(QStringLiteral("ADI"), FieldKind::String, 40);
        ds.addField(QStringLiteral("TUTAR"), FieldKind::Money);
        ds.addField(QStringLiteral("TARIH"), FieldKind::DateTime);
    }
};

TEST_P(TableFromFieldsTest, CreatesTheTableWithTheFirstIdFieldAsKey)
{
    TDDSet ds;
    declare(ds);
    ASSERT_TRUE(CreateTableFromFields(ds));
    // Success is announced as a plain prompt naming the table.
    EXPECT_EQ(m_prompts.plains.last(), QStringLiteral("YENITABLO Tablosu Yaratıldı"));
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.append());
    ds.setValue(QStringLiteral("YENIID"), 1);
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("Işık"));
    ASSERT_TRUE(ds.post()) << ds.lastError().text.toStdString();
    exec(QStringLiteral("DELETE FROM SAYACLAR"));
    SqlQuery duplicate(*m_sdm->DB);
    // A second row with the same YENIID is refused as a primary key violation, which shows YENIID
    // became the key.
    EXPECT_FALSE(duplicate.exec(QStringLiteral("INSERT INTO YENITABLO (YENIID) VALUES (1)")));
    EXPECT_EQ(duplicate.failure().kind, SqlErrorKind::PrimaryKey);

    TDDSet again;
    declare(again);
    EXPECT_FALSE(CreateTableFromFields(again)) << "an existing table is left as it is";
}

TEST_P(TableFromFieldsTest, CompletingAMissingTableAsksAndCreatesItOnYes)
{
    TDDSet ds;
    declare(ds);
    // The queued answer No leaves the table uncreated and the data set closed. Yes then creates
    // the table and opens the set.
    m_prompts.answers = {UserPrompts::Answer::No};
    CompleteTable(ds);
    EXPECT_FALSE(ds.isActive());
    m_prompts.answers = {UserPrompts::Answer::Yes};
    CompleteTable(ds);
    EXPECT_TRUE(ds.isActive());
}

TEST_P(TableFromFieldsTest, CompletingAddsTheFieldsTheTableLacks)
{
    exec(QStringLiteral("CREATE TABLE YENITABLO (YENIID INTEGER NOT NULL PRIMARY KEY)"));
    TDDSet ds;
    declare(ds);
    CompleteTable(ds);
    ASSERT_TRUE(ds.isActive());
    SqlQuery query(*m_sdm->DB);
    // The SELECT succeeds only if the three missing columns were added; no question was asked for
    // them.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT YENIID, ADI, TUTAR, TARIH FROM YENITABLO")));
    EXPECT_TRUE(m_prompts.questions.isEmpty());
}

INSTANTIATE_DB_TEST(TableFromFieldsTest);
