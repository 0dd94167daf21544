/*
 * With eBatchUpdates set, a TDDSet keeps appends, edits and deletes in memory until UpdateBatch
 * sends them. The test checks that the table is untouched before sending and that sending applies
 * every change. It also checks that a batch with one failing row writes none of its rows and stays
 * pending. Finally, CancelBatch must drop the kept changes and load the rows the table actually
 * holds.
 */
#include "DataSetFixture.h"

using DataSetBatchTest = DataSetTest;

TEST_P(DataSetBatchTest, KeepsChangesUntilSentAllOrNothing)
{
    createCariTable();
    exec(QStringLiteral("INSERT INTO DSKART (CARIID, ADI) VALUES (1, 'Ali')"));
    exec(QStringLiteral("INSERT INTO DSKART (CARIID, ADI) VALUES (2, 'Veli')"));
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ds.eOrder = QStringLiteral("CARIID");
    ds.eBatchUpdates = true;
    ASSERT_TRUE(ds.open());

    // Kept in memory: added, changed, deleted, and a row added then deleted again.
    auto add = [&](int id, const QString &name) {
        ASSERT_TRUE(ds.append());
        ds.setValue(QStringLiteral("CARIID"), id);
        ds.setValue(QStringLiteral("ADI"), name);
        ASSERT_TRUE(ds.post());
    };
    add(10, QStringLiteral("Yeni"));
    add(11, QStringLiteral("Silinecek"));
    // This deletes row 11, which was just added, so it never reaches the database.
    ASSERT_TRUE(ds.deleteRecord());
    ASSERT_TRUE(ds.locate(QStringLiteral("CARIID"), 1));
    ASSERT_TRUE(ds.edit());
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("Ayşe"));
    ASSERT_TRUE(ds.post());
    ASSERT_TRUE(ds.locate(QStringLiteral("CARIID"), 2));
    ASSERT_TRUE(ds.deleteRecord());
    EXPECT_TRUE(ds.hasPendingUpdates());
    // The table still has two rows and Ali is unchanged, so nothing has been written yet.
    EXPECT_EQ(count(QStringLiteral("DSKART")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ADI FROM DSKART WHERE CARIID = 1")).toString(),
              QStringLiteral("Ali"));

    ASSERT_TRUE(ds.UpdateBatch()) << ds.lastError().text.toStdString();
    EXPECT_FALSE(ds.hasPendingUpdates());
    EXPECT_EQ(count(QStringLiteral("DSKART")), 2);
    // Row 1 was changed, 10 added, and 2 and 11 deleted, which leaves two rows with the keys 1 and
    // 10.
    EXPECT_EQ(count(QStringLiteral("DSKART"), QStringLiteral("CARIID IN (1, 10)")), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ADI FROM DSKART WHERE CARIID = 1")).toString(),
              QStringLiteral("Ayşe"));

    // One failing row (a key that exists) writes nothing of the batch and keeps it.
    add(20, QStringLiteral("Yirmi"));
    // Key 10 was written by the previous batch, so this row fails on the primary key, and row 20
    // must not be written either.
    add(10, QStringLiteral("Aynı anahtar"));
    EXPECT_FALSE(ds.UpdateBatch());
    EXPECT_EQ(ds.lastError().kind, SqlErrorKind::PrimaryKey);
    EXPECT_TRUE(ds.hasPendingUpdates());
    EXPECT_EQ(count(QStringLiteral("DSKART"), QStringLiteral("CARIID = 20")), 0);

    // Cancelled: the rows are read again as the database has them.
    ds.CancelBatch();
    EXPECT_FALSE(ds.hasPendingUpdates());
    // After cancelling, only the database's rows 1 and 10 are loaded.
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_FALSE(ds.locate(QStringLiteral("CARIID"), 20));
}

INSTANTIATE_DB_TEST(DataSetBatchTest);
