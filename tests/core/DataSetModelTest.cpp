/*
 * Drives DataSetModel over a TDDSet on the 500-row LISTE table while QAbstractItemModelTester
 * checks every model notification. Rows arrive in blocks: firstBlockRows when the set opens, then
 * fetchBlockRows per fetchMore. Sorting a column rewrites the set's eOrder, so the server does the
 * ordering. setData either posts an edit straight to the table or emits failed and leaves the set
 * browsing. Insert, cancel, delete and close on the set must show up in the model's rows and
 * columns.
 */
#include "DataSetFixture.h"

#include "core/dataset/DataSetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using DataSetModelTest = DataSetTest;

TEST_P(DataSetModelTest, FetchesLazilySortsOnTheServerAndPostsEdits)
{
    createListTable(500);
    TDDSet ds;
    ds.eTableName = QStringLiteral("LISTE");
    ds.firstBlockRows = 50;
    DataSetModel model(&ds);
    model.fetchBlockRows = 100;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(ds.open());
    EXPECT_EQ(model.rowCount(), 50);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ADI"));
    EXPECT_TRUE(model.canFetchMore({}));
    model.fetchMore({});
    // That is 50 rows from opening plus one block of 100.
    EXPECT_EQ(model.rowCount(), 150);
    while (model.canFetchMore({}))
        model.fetchMore({});
    EXPECT_EQ(model.rowCount(), 500);

    const int adi = 1;
    model.sort(adi, Qt::DescendingOrder);
    EXPECT_EQ(ds.eOrder, QStringLiteral("[ADI] DESC"));
    // Sorting loads again from the first block. The first row must hold the database's highest
    // ADI, using ID as the tiebreaker.
    EXPECT_GE(model.rowCount(), 50);
    EXPECT_EQ(model.data(model.index(0, adi)).toString(),
              scalar(QStringLiteral("SELECT ADI FROM LISTE ORDER BY ADI DESC, ID")
                     + dialect().limitClause(1))
                  .toString());

    // Column 0 is the identity key ID, which the model does not offer for editing.
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    ASSERT_TRUE(model.flags(model.index(3, adi)).testFlag(Qt::ItemIsEditable));
    const int id = model.data(model.index(3, 0), Qt::EditRole).toInt();
    EXPECT_TRUE(model.setData(model.index(3, adi), QStringLiteral("Düzeltildi")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ADI FROM LISTE WHERE ID = ?"), {id}).toString(),
              QStringLiteral("Düzeltildi"));
    EXPECT_EQ(model.data(model.index(3, adi)).toString(), QStringLiteral("Düzeltildi"));

    // A value the column cannot take is refused with a message, and nothing changes.
    QSignalSpy failures(&model, &DataSetModel::failed);
    // Column 2 is the integer GRUP, so the text "bir" cannot be stored there.
    EXPECT_FALSE(model.setData(model.index(3, 2), QStringLiteral("bir")));
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(ds.state(), TDDSet::State::Browse);

    // The tester itself asks for more rows on every notification.
    const int rows = model.rowCount();
    ASSERT_TRUE(ds.setCurrentRow(2));
    ASSERT_TRUE(ds.insert());
    EXPECT_EQ(model.rowCount(), rows + 1);
    ds.cancel();
    EXPECT_EQ(model.rowCount(), rows);
    const int deleted = model.data(model.index(2, 0), Qt::EditRole).toInt();
    ASSERT_TRUE(ds.deleteRecord());
    // After the delete, row 2 shows the next record, and the deleted ID is gone from the table.
    EXPECT_NE(model.data(model.index(2, 0), Qt::EditRole).toInt(), deleted);
    EXPECT_EQ(count(QStringLiteral("LISTE"), QStringLiteral("ID = ?"), {deleted}), 0);
    ds.close();
    // Closing the set empties the model in both dimensions.
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

INSTANTIATE_DB_TEST(DataSetModelTest);
