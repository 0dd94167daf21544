/*
 * Tests the data grid bound to a dataset fixture table: which rows and cells the model shows, how
 * the header and footer behave, how a header click changes the dataset's server-side order, and
 * how the current cell and edits flow back to the record. Each test passes declared() to
 * setColumns, then hands the dataset to setDataSet, and only then opens it, so the grid has its
 * columns before any rows arrive. Rows are read in blocks of 50, so a test that needs the whole
 * list calls fetchMore until canFetchMore turns false. type() and identityKey() from the fixture
 * supply the column types the SQL text is built with.
 */
#include "core/DataSetFixture.h"

#include "core/dataset/DataSetModel.h"
#include "stdforms/ui/DataGrid.h"
#include "stdforms/ui/DataGridModel.h"

#include <QAbstractItemModelTester>
#include <QFontInfo>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

// A list of 300 rows with a Turkish name, an amount, a date, two kinds of switch and a group
// shown through a lookup.
class DataGridTest : public DataSetTest
{
protected:
    void SetUp() override
    {
        // The base fixture may skip the run or fail fatally. An ASSERT inside it only leaves that
        // function, so both cases are checked here before any table is created.
        DataSetTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // GRUPLAR holds the texts the GRUPID lookup shows: key 1 is shown as Merkez and key 2 as
        // Şube.
        exec(QStringLiteral("CREATE TABLE GRUPLAR (GRUPID %1 PRIMARY KEY, ADI %2)")
                 .arg(type(ColumnType::Integer), type(ColumnType::Text, 20)));
        exec(QStringLiteral("INSERT INTO GRUPLAR VALUES (1, 'Merkez')"));
        exec(QStringLiteral("INSERT INTO GRUPLAR VALUES (2, 'Şube')"));
        // %5 appears three times, so AKTIF, DURUM and GRUPID all get the integer type from the
        // fifth argument. ID comes from identityKey and is filled by the database.
        exec(QStringLiteral("CREATE TABLE GRIDLISTE (%1, ADI %2, TUTAR %3, TARIH %4, AKTIF %5, "
                            "DURUM %5, GRUPID %5)")
                 .arg(identityKey(QStringLiteral("ID")), type(ColumnType::Text, 30),
                      type(ColumnType::Float), type(ColumnType::DateTime),
                      type(ColumnType::Integer)));
        // The names start with Ç, I, İ, Ş and Ö, so sorting can be checked against Turkish letter
        // order. With i % 6 each name lands on exactly 50 of the 300 rows.
        const QStringList names{QStringLiteral("Çağrı"), QStringLiteral("Ilgaz"),
                                QStringLiteral("İpek"),  QStringLiteral("Şule"),
                                QStringLiteral("Zeki"),  QStringLiteral("Ömer")};
        // One transaction wraps all 300 inserts. The commit is asserted, so a failed load stops
        // the test instead of leaving a partial list.
        Transaction transaction(*m_sdm->DB);
        SqlQuery insert(*m_sdm->DB);
        // Row i gets TUTAR 1000.25 + i and AKTIF i % 2, so odd rows are on. DURUM is -1 on rows 0,
        // 3, 6 and so on, and GRUPID is 1 on even rows and 2 on odd ones.
        for (int i = 0; i < 300; ++i) {
            ASSERT_TRUE(insert.exec(
                QStringLiteral("INSERT INTO GRIDLISTE (ADI, TUTAR, TARIH, AKTIF, DURUM, GRUPID) "
                               "VALUES (?, ?, ?, ?, ?, ?)"),
                {names.at(i % names.size()), 1000.25 + i, QDateTime(QDate(2011, 3, 25), QTime()),
                 i % 2, i % 3 == 0 ? -1 : 0, 1 + i % 2}));
        }
        ASSERT_TRUE(transaction.commit());
        m_ds.eTableName = QStringLiteral("GRIDLISTE");
        // Only the first 50 rows are read when the dataset opens, so the model reports 50 rows
        // until more are fetched.
        m_ds.firstBlockRows = 50;
    }

    QList<GridColumn> declared() const
    {
        // The lookup query returns key and text pairs. The shared pointer lets the column keep the
        // list after declared() returns.
        auto groups
            = std::make_shared<LookupList>(QStringLiteral("SELECT GRUPID, ADI FROM GRUPLAR"),
                                           QStringLiteral("GRUPID"), QStringLiteral("ADI"));
        // This order is also the visual order: ADI comes first, GRUPID sixth and ID last, hidden.
        // DURUM passes -1 as its checked value, so -1 shows as a ticked box and 0 as a clear one.
        // The TUTAR footer sums the amounts and the ID footer counts the rows.
        return {GridColumn::text(QStringLiteral("ADI"), QStringLiteral("Adı")),
                GridColumn::number(QStringLiteral("TUTAR"), QStringLiteral("Tutar"))
                    .withFooter(GridColumn::Footer::Sum),
                GridColumn::date(QStringLiteral("TARIH"), QStringLiteral("Tarih")),
                GridColumn::check(QStringLiteral("AKTIF"), QStringLiteral("Aktif")),
                GridColumn::check(QStringLiteral("DURUM"), QStringLiteral("Durum"), -1),
                GridColumn::lookupOf(QStringLiteral("GRUPID"), QStringLiteral("Grup"), groups),
                GridColumn::text(QStringLiteral("ID"), QStringLiteral("No"))
                    .hidden()
                    .withFooter(GridColumn::Footer::Count)};
    }

    // Maps a field name to its model column through the grid, so the tests never depend on
    // declaration positions.
    int column(const QString &field) const { return m_grid.columnOf(field); }
    // Returns the display text of one cell, which is where formats and lookups take effect.
    QString shown(int row, const QString &field) const
    {
        return m_grid.model()->index(row, column(field)).data().toString();
    }

    // The dataset the grid reads. The fixture sets its table and block size, and a test may later
    // add a filter.
    TDDSet m_ds;
    // A fixture member, so every test starts with a grid that has no columns or dataset.
    DataGrid m_grid;
};

TEST_P(DataGridTest, ShowsDeclaredColumnsFormatsChecksAndLookups)
{
    m_grid.setColumns(declared());
    m_grid.setDataSet(&m_ds);
    // The tester is attached before open, so it checks every reset and row insertion the opening
    // causes. Fatal mode stops the test at the first broken model rule.
    QAbstractItemModelTester tester(m_grid.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(m_ds.open());
    QAbstractItemModel *model = m_grid.model();
    EXPECT_EQ(model->rowCount(), 50) << "rows are read as the grid scrolls";
    EXPECT_EQ(model->headerData(column(QStringLiteral("TUTAR")), Qt::Horizontal).toString(),
              QStringLiteral("Tutar"));
    // Turkish format uses a dot to group thousands and a comma for decimals, so 1000.25 shows as
    // 1.000,25.
    EXPECT_EQ(shown(0, QStringLiteral("TUTAR")), QStringLiteral("1.000,25"));
    EXPECT_EQ(shown(0, QStringLiteral("TARIH")), QStringLiteral("25.03.2011"));
    // Row 0 has GRUPID 1 and row 1 has 2. The cells show the GRUPLAR texts instead of the keys.
    EXPECT_EQ(shown(0, QStringLiteral("GRUPID")), QStringLiteral("Merkez"));
    EXPECT_EQ(shown(1, QStringLiteral("GRUPID")), QStringLiteral("Şube"));
    auto check = [&](int row, const QString &field) {
        return model->index(row, column(field)).data(Qt::CheckStateRole).toInt();
    };
    // AKTIF is i % 2, so row 0 holds 0 and row 1 holds 1.
    EXPECT_EQ(check(0, QStringLiteral("AKTIF")), Qt::Unchecked);
    EXPECT_EQ(check(1, QStringLiteral("AKTIF")), Qt::Checked);
    // Row 0 holds DURUM -1 because 0 % 3 == 0, which matches the column's checked value. Row 1
    // holds 0.
    EXPECT_EQ(check(0, QStringLiteral("DURUM")), Qt::Checked) << "-1 is on";
    EXPECT_EQ(check(1, QStringLiteral("DURUM")), Qt::Unchecked);
    // The result is masked with AlignRight because the role may also carry vertical alignment
    // flags.
    EXPECT_EQ(model->index(0, column(QStringLiteral("TUTAR")))
                      .data(Qt::TextAlignmentRole)
                      .value<Qt::Alignment>()
                  & Qt::AlignRight,
              Qt::AlignRight);

    QHeaderView *header = m_grid.horizontalHeader();
    // ID is declared hidden but stays in the model, so its footer can still count it.
    EXPECT_TRUE(header->isSectionHidden(column(QStringLiteral("ID"))));
    EXPECT_EQ(header->visualIndex(column(QStringLiteral("ADI"))), 0);
    EXPECT_EQ(header->visualIndex(column(QStringLiteral("GRUPID"))), 5);

    // The footer sums and counts every row of the list, not only the 50 read.
    m_grid.setFooterVisible(true);
    // 300 × 1000.25 = 300075, plus 0 + 1 + … + 299 = 44850, gives 344925. It is shown with Turkish
    // grouping and no decimals.
    EXPECT_EQ(m_grid.footerText(QStringLiteral("TUTAR")), QStringLiteral("344.925"));
    EXPECT_EQ(m_grid.footerText(QStringLiteral("ID")), QStringLiteral("300"));
    // Working out the footers does not fetch any more rows into the model.
    EXPECT_EQ(model->rowCount(), 50);
    m_ds.close();
    // A filter only takes effect on a new open, hence the close first. AKTIF = 1 keeps the 150
    // odd-numbered rows.
    m_ds.eFilter = QStringLiteral("AKTIF = 1");
    ASSERT_TRUE(m_ds.open());
    QCoreApplication::processEvents(); // the footer follows once the first rows are shown
    EXPECT_EQ(m_grid.footerText(QStringLiteral("ID")), QStringLiteral("150"));
    // Reopening keeps the hidden column and the column order.
    EXPECT_TRUE(header->isSectionHidden(column(QStringLiteral("ID"))));
    EXPECT_EQ(header->visualIndex(column(QStringLiteral("ADI"))), 0);

    // Rows are painted in the form's colours.
    m_grid.setRowColorHook([](DataGrid &grid, int row) {
        return grid.rowValue(row, QStringLiteral("DURUM")).toInt() == -1 ? QColor(Qt::yellow)
                                                                         : QColor();
    });
    // The read order is left to the database, so the row is chosen from the data: row 0 if its
    // DURUM is -1, otherwise row 1.
    const int durumOnRow = m_grid.rowValue(0, QStringLiteral("DURUM")).toInt() == -1 ? 0 : 1;
    EXPECT_EQ(model->index(durumOnRow, 0).data(Qt::BackgroundRole).value<QColor>(),
              QColor(Qt::yellow));
}

TEST_P(DataGridTest, CaptionSizesFollowTheHeaderFont)
{
    m_grid.setColumns(declared());
    m_grid.setDataSet(&m_ds);
    ASSERT_TRUE(m_ds.open());
    QHeaderView *header = m_grid.horizontalHeader();
    // A visible filter row would add to the header height, so it must be hidden to measure the
    // captions alone.
    ASSERT_FALSE(m_grid.isFilterRowVisible()) << "the captions alone give the height";
    const int normal = header->sizeHint().height();
    const QFont usual = header->font();
    QFont large = usual;
    // Triples the current pixel size. QFontInfo gives pixels even when the font was set in points.
    large.setPixelSize(QFontInfo(usual).pixelSize() * 3);
    header->setFont(large);
    EXPECT_GT(header->sizeHint().height(), normal);
    header->setFont(usual);
    m_ds.close();
    // After reopening, the height must return to the one measured with the usual font rather than
    // keep the large one.
    ASSERT_TRUE(m_ds.open());
    EXPECT_EQ(header->sizeHint().height(), normal);
}

TEST_P(DataGridTest, SortsOnTheServerWhenAHeaderIsClicked)
{
    m_grid.setColumns(declared());
    m_grid.setDataSet(&m_ds);
    ASSERT_TRUE(m_ds.open());
    m_grid.resize(800, 400);
    m_grid.show();
    QHeaderView *header = m_grid.horizontalHeader();
    const int adi = column(QStringLiteral("ADI"));
    // The click lands 5 pixels into the ADI section and halfway down the header, in viewport
    // coordinates.
    const QPoint adiHeader(header->sectionViewportPosition(adi) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, adiHeader);
    // Sorting reaches the dataset as an order text instead of being done in the model. ID is added
    // last, so rows with equal names keep a fixed order.
    EXPECT_EQ(m_ds.eOrder, QStringLiteral("[ADI], [ID]"));
    // Turkish order: Ç after C, I before İ, Ş after S, Ö after O; equal names keep the key order.
    while (m_grid.model()->canFetchMore({}))
        m_grid.model()->fetchMore({});
    const QStringList turkishOrder{QStringLiteral("Çağrı"), QStringLiteral("Ilgaz"),
                                   QStringLiteral("İpek"),  QStringLiteral("Ömer"),
                                   QStringLiteral("Şule"),  QStringLiteral("Zeki")};
    for (int i = 0; i < turkishOrder.size(); ++i) {
        // Each name fills 50 rows after sorting. For i = 1, rows 50 to 99 must all be Ilgaz.
        EXPECT_EQ(shown(i * 50, QStringLiteral("ADI")), turkishOrder.at(i));
        EXPECT_EQ(shown(i * 50 + 49, QStringLiteral("ADI")), turkishOrder.at(i));
    }
    // Rows 0 and 1 are both Çağrı, and the ID tie-break puts the smaller key first.
    EXPECT_LT(m_grid.rowValue(0, QStringLiteral("ID")).toInt(),
              m_grid.rowValue(1, QStringLiteral("ID")).toInt());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, adiHeader);
    // A second click reverses only ADI. ID stays ascending.
    EXPECT_EQ(m_ds.eOrder, QStringLiteral("[ADI] DESC, [ID]"));
    EXPECT_EQ(shown(0, QStringLiteral("ADI")), QStringLiteral("Zeki"));

    // A lookup column shows texts: its keys' order would not be theirs, so it does not sort.
    const int grup = column(QStringLiteral("GRUPID"));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(grup) + 5, header->height() / 2));
    // Clicking the lookup column leaves the order text as it was.
    EXPECT_EQ(m_ds.eOrder, QStringLiteral("[ADI] DESC, [ID]"));
}

TEST_P(DataGridTest, FollowsTheCurrentRecordAndWritesTypedCells)
{
    m_grid.setColumns(declared());
    m_grid.setDataSet(&m_ds);
    ASSERT_TRUE(m_ds.open());
    m_grid.resize(800, 400);
    m_grid.show();
    QAbstractItemModel *model = m_grid.model();
    // Moving the grid's current cell moves the dataset's current record.
    m_grid.setCurrentIndex(model->index(3, column(QStringLiteral("ADI"))));
    EXPECT_EQ(m_ds.currentRow(), 3);
    // The link also works the other way: stepping the dataset moves the grid's current row.
    ASSERT_TRUE(m_ds.next());
    EXPECT_EQ(m_grid.currentIndex().row(), 4);

    // Read-only until the form allows editing.
    const QModelIndex tutar = model->index(4, column(QStringLiteral("TUTAR")));
    // The grid is not editable yet, so setData refuses even valid text.
    EXPECT_FALSE(model->setData(tutar, QStringLiteral("5,5")));
    m_grid.setEditable(true);
    QSignalSpy failures(&m_grid, &DataGrid::failed);
    // Text that is not a number is refused and reported once through the failed signal.
    EXPECT_FALSE(model->setData(tutar, QStringLiteral("beş")));
    EXPECT_EQ(failures.size(), 1);
    // Turkish input: 1.234,5 becomes 1234.5.
    ASSERT_TRUE(model->setData(tutar, QStringLiteral("1.234,5")));
    EXPECT_EQ(m_ds.state(), TDDSet::State::Edit) << "posted when the row is left";
    const QModelIndex aktif = model->index(4, column(QStringLiteral("AKTIF")));
    const bool wasOn = aktif.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // A tick is flipped through CheckStateRole and stored as AKTIF 1 or 0.
    ASSERT_TRUE(model->setData(aktif, wasOn ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
    // The ID is read while still on row 4, because the database checks below look the row up by it
    // after it is left.
    const int id = m_grid.rowValue(4, QStringLiteral("ID")).toInt();
    // Leaving the row posts the edit. The dataset returns to Browse and both changes are written
    // to the table.
    m_grid.setCurrentIndex(model->index(5, 0));
    EXPECT_EQ(m_ds.state(), TDDSet::State::Browse);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("SELECT TUTAR FROM GRIDLISTE WHERE ID = ?"), {id}).toDouble(),
        1234.5);
    EXPECT_EQ(scalar(QStringLiteral("SELECT AKTIF FROM GRIDLISTE WHERE ID = ?"), {id}).toInt(),
              wasOn ? 0 : 1);

    // Several rows are selected with the keyboard.
    m_grid.setCurrentIndex(model->index(0, 0));
    // Selecting row 0 first makes each Shift+Down extend the selection by one row.
    m_grid.selectCurrentRow();
    QTest::keyClick(&m_grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&m_grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(m_grid.selectedRows(), (QList<int>{0, 1, 2}));
    // The current record follows the keyboard to the last selected row.
    EXPECT_EQ(m_ds.currentRow(), 2);
}

INSTANTIATE_DB_TEST(DataGridTest);
