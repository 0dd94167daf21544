/*
 * Runs against each database the fixture is instantiated for and checks lookup lists kept on the
 * server. Names are fetched by key in batched IN statements, found rows and missing keys are
 * remembered, typed searches run on the server with bound values, and the contract list form
 * fetches names only for the rows it paints. A StatementCapture made in SetUp and dropped in
 * TearDown counts the statements that mention a given source.
 */
#include "ContractFixture.h"

#include "business/contracts/ui/DTSozlesme2.h"
#include "business/shared/ui/ListSearchBox.h"
#include "stdforms/LookupList.h"
#include "support/StatementCapture.h"

#include <optional>

// Lookups over the large tables (members, staff, accounts): names read by key, rows found on
// the server, statements counted on the way.
class ServerLookupTest : public ContractTest
{
protected:
    void SetUp() override
    {
        ContractTest::SetUp();
        // The capture starts only after the base setup and is dropped before the base teardown, so
        // statements of the base fixture are not counted.
        m_capture.emplace();
    }
    void TearDown() override
    {
        m_capture.reset();
        ContractTest::TearDown();
    }
    int readsOf(const QString &source) const { return m_capture->readsOf(source); }
    // Each call builds a new list over the member view, keyed by MID, showing ADSOYAD and searched
    // through the folded search on ADSOYAD.
    static std::shared_ptr<LookupList> members()
    {
        return LookupList::OnServer(QStringLiteral("VW_DTUYELOOKUP"), QStringLiteral("MID"),
                                    QStringLiteral("ADSOYAD"),
                                    FoldedLookupSearch(QStringLiteral("ADSOYAD")));
    }

    std::optional<StatementCapture> m_capture;
};

TEST_P(ServerLookupTest, NamesAreReadByKeyOnceAndNeverTheWholeTable)
{
    // Adds 360 members, 100 to 459. Only 100 to 349 are prefetched below, so 400 later needs a
    // read of its own.
    for (int mid = 100; mid < 460; ++mid)
        addMember(mid, QStringLiteral("Üye"), QString::number(mid));
    auto list = members();
    EXPECT_TRUE(list->isOnServer());
    EXPECT_EQ(readsOf(QStringLiteral("VW_DTUYELOOKUP")), 0) << "nothing is read when made";

    QVariantList keys;
    for (int mid = 100; mid < 350; ++mid)
        keys.append(mid);
    keys.append(100);    // asked twice
    keys.append(9999);   // no such member
    keys.append(kGuest); // not a member
    // The duplicate 100 is asked once, and more than 200 distinct keys split into two statements.
    list->prefetch(keys);
    EXPECT_EQ(readsOf(QStringLiteral("VW_DTUYELOOKUP")), 2) << "200 keys a statement";
    EXPECT_EQ(list->textOf(150), QStringLiteral("Üye 150 ()"));
    EXPECT_TRUE(list->textOf(9999).isEmpty());
    EXPECT_TRUE(list->textOf(kGuest).isEmpty());
    // knows is true for a key that was asked and found missing, which is why reading 9999 again
    // does not go back to the server.
    EXPECT_TRUE(list->knows(9999));
    EXPECT_EQ(readsOf(QStringLiteral("VW_DTUYELOOKUP")), 2) << "missing keys are not asked again";
    // 400 was never prefetched, so reading it costs exactly one more statement.
    EXPECT_EQ(list->textOf(400), QStringLiteral("Üye 400 ()"));
    EXPECT_EQ(readsOf(QStringLiteral("VW_DTUYELOOKUP")), 3);
    EXPECT_TRUE(list->textOf(QVariant()).isEmpty());

    // A name changed elsewhere shows after a reload.
    exec(QStringLiteral("UPDATE MISAFIR SET SOYAD = 'Yeni' WHERE MID = 150"));
    // Until reload, the cached name is still shown. reload drops the cache, so the next read
    // fetches the changed surname.
    EXPECT_EQ(list->textOf(150), QStringLiteral("Üye 150 ()"));
    list->reload();
    EXPECT_EQ(list->textOf(150), QStringLiteral("Üye Yeni ()"));
    // Every statement on the view is a keyed IN read, so no read of the whole table slipped
    // through.
    for (const QString &sql : m_capture->statements()) {
        if (sql.contains(QStringLiteral("VW_DTUYELOOKUP"))) {
            EXPECT_TRUE(sql.contains(QStringLiteral(" IN ("))) << sql.toStdString();
        }
    }
}

TEST_P(ServerLookupTest, TheServerFindsTheFirstRowsOfWhatIsTypedWithValuesBound)
{
    // Adds 80 members, 100 to 179. The search text is typed lower case and without the Turkish
    // letters, so it only matches through folding.
    for (int mid = 100; mid < 180; ++mid)
        addMember(mid, QStringLiteral("Işıl"), QStringLiteral("Öz%1").arg(mid));
    auto list = members();
    // All 80 names contain the folded text, and the limit of 50 keeps the first 50 in key order,
    // 100 to 149, which puts 149 on row 49.
    ASSERT_TRUE(list->search(QStringLiteral("isil oz1"), 50));
    EXPECT_EQ(list->count(), 50);
    EXPECT_EQ(list->text(0), QStringLiteral("Işıl Öz100 ()"));
    EXPECT_EQ(list->key(0).toInt(), 100);
    EXPECT_EQ(list->rowOf(149), 49);
    EXPECT_TRUE(list->knows(149)) << "what a search found is kept";

    // Typed text is bound rather than spliced into the SQL, so the quote in o'neil finds its
    // member and the injected OR matches nothing. öz17 finds exactly the ten members 170 to 179.
    const QList<std::pair<QString, QList<int>>> cases{
        {QStringLiteral("o'neil"), {kMehmet}},
        {QStringLiteral("AYŞE IŞIK"), {kAyse}},
        {QStringLiteral("%' OR '1'='1"), {}},
        {QStringLiteral("öz17"), {170, 171, 172, 173, 174, 175, 176, 177, 178, 179}},
        {QStringLiteral("konuk"), {}}, // a guest, not a member
    };
    for (const auto &[typed, found] : cases) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_TRUE(list->search(typed, 50));
        QList<int> keys;
        for (int row = 0; row < list->count(); ++row)
            keys.append(list->key(row).toInt());
        EXPECT_EQ(keys, found);
    }
    // A fixed list is not searched on the server and keeps its rows.
    auto kinds = LookupList::Fixed({{0, QStringLiteral("PEŞİN")}, {1, QStringLiteral("TAKSİTLİ")}});
    // search returns false for a fixed list, and its two rows stay as they were.
    EXPECT_FALSE(kinds->search(QStringLiteral("x"), 5));
    EXPECT_EQ(kinds->count(), 2);
    EXPECT_EQ(kinds->textOf(1), QStringLiteral("TAKSİTLİ"));
}

TEST_P(ServerLookupTest, TheContractListReadsTheNamesOfItsRowsOnScreenInAFewStatements)
{
    // Contract n points at member 99 + n. The first row shows member 399 and row r shows 399 - r,
    // so the grid lists the newest contract first.
    for (int mid = 100; mid < 400; ++mid)
        addMember(mid, QStringLiteral("Üye"), QString::number(mid));
    for (int id = 1; id <= 300; ++id)
        exec(QStringLiteral("INSERT INTO DTKONTRAT2 (KONTRATID, UYEID, SATICIID, DURUMID) "
                            "VALUES (?, ?, ?, 0)"),
             {id, 99 + id, kSeller});
    auto form = shown<TFDTSozlesme2>();
    form->resize(1200, 700);
    QApplication::processEvents();
    // Grabbing the viewport forces a paint, and names are fetched for the painted rows.
    form->DBG->viewport()->grab();
    const int memberColumn = form->DBG->columnOf(QStringLiteral("UYEID"));
    EXPECT_EQ(form->DBG->model()->index(0, memberColumn).data().toString(),
              QStringLiteral("Üye 399 ()"));
    // Out of 300 rows, fetching the visible members and staff takes at most three statements each.
    EXPECT_LE(readsOf(QStringLiteral("VW_DTUYELOOKUP")), 3);
    EXPECT_LE(readsOf(QStringLiteral("VW_DTPERSONELLOOKUP")), 3);
    // Scrolling to the end reads the names of the rows shown there.
    form->DBG->scrollToBottom();
    form->DBG->viewport()->grab();
    const int last = form->DBG->model()->rowCount() - 1;
    EXPECT_EQ(form->DBG->model()->index(last, memberColumn).data().toString(),
              QStringLiteral("Üye %1 ()").arg(99 + 300 - last));
    // The rows shown after scrolling add at most three more member statements.
    EXPECT_LE(readsOf(QStringLiteral("VW_DTUYELOOKUP")), 6);
}

TEST_P(ServerLookupTest, TheContractListReadsNothingForTheRecordPageUntilItShows)
{
    exec(QStringLiteral("INSERT INTO DTKONTRAT2 (KONTRATID, UYEID, SATICIID, DTODATIPID, "
                        "SATISDOVIZ, ODANO, DURUMID) VALUES (1, ?, ?, ?, 'TL', '312', 0)"),
         {kAyse, kSeller, kType});
    // Counting restarts after the insert, so only the form's own statements are counted.
    m_capture->clear();
    auto form = shown<TFDTSozlesme2>();
    form->DBG->viewport()->grab();
    // The record page's tables are not read while the list page is showing.
    for (const char *table : {"FROM DOVIZ", "FROM ACENTA", "FROM DTPRIMKATEGORI", "FROM ODALAR"})
        EXPECT_EQ(readsOf(QLatin1String(table)), 0) << table;
    EXPECT_EQ(readsOf(QStringLiteral("USERD")), 1) << "the form's rights in one statement";
    // Kept so the check below proves that opening the record page adds no member read.
    const int memberReads = readsOf(QStringLiteral("VW_DTUYELOOKUP"));

    // Triggering AGor switches to view 1, the record page, whose combos load only now.
    form->AGor->trigger();
    ASSERT_EQ(form->currentView(), 1);
    QApplication::processEvents();
    EXPECT_EQ(editor<TDBLookupCombo>(form.get(), "DOVIZL")->currentText(), QStringLiteral("TL"));
    EXPECT_EQ(editor<TDBLookupCombo>(form.get(), "LDTODATIP")->currentText(),
              QStringLiteral("Deluxe"));
    EXPECT_EQ(editor<TDBLookupCombo>(form.get(), "UYEADI")->currentText(),
              QStringLiteral("Ayşe Işık ()"));
    EXPECT_EQ(editor<QComboBox>(form.get(), "LODANO")->currentText(), QStringLiteral("312"));
    EXPECT_EQ(editor<QComboBox>(form.get(), "LBLOK")->count(), 1);
    EXPECT_EQ(readsOf(QStringLiteral("FROM DOVIZ")), 1);
    EXPECT_EQ(readsOf(QStringLiteral("VW_DTUYELOOKUP")), memberReads)
        << "the member's name was read with the list's";
    EXPECT_EQ(readsOf(QStringLiteral("FROM ACENTA")), 0) << "the second tab is not shown yet";
}

INSTANTIATE_DB_TEST(ServerLookupTest);
