/*
 * Exercises TFDTODADURUM, the read-only room status list. SetUp seeds a room type, three rooms and
 * contracts of several kinds, and the first test checks the list's fields and the total, sold and
 * remaining shares for each room. It also checks the red painting of full rooms in both the grid
 * and the RoomCardView, finding a room by typing its number, and the hidden edit actions. The
 * second test opens the form as a modal picker through SelectFromStdForm and checks that choosing
 * room 103 from either view returns its number in SelectedValue.
 */
#include "MemberFixture.h"

#include "ModalDriver.h"

#include "business/rooms/RoomStatus.h"
#include "business/rooms/ui/DTODADURUM.h"
#include "business/rooms/ui/RoomCardView.h"
#include "stdforms/ui/FormOpeners.h"

#include <QAbstractItemModelTester>

class RoomStatusTest : public MemberFormsTest
{
protected:
    void SetUp() override
    {
        MemberFormsTest::SetUp();
        // Stops before any insert when the base setup skipped the test or failed fatally.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Type A: two shares a room; type B has no property type (35 shares).
        exec(QStringLiteral("INSERT INTO DTODATIP (ID, ADI, ODATIP, HISSESAYI) "
                            "VALUES (1, 'Aile Dairesi', 'A', 2)"));
        // Each tuple is room number, type, block, floor and the DTBLOKE value; only 103 has a
        // DTBLOKE value, set to 1.
        const QList<std::tuple<QString, QString, int, int, QVariant>> rooms{
            {QStringLiteral("101"), QStringLiteral("A"), 1, 1, QVariant()},
            {QStringLiteral("102"), QStringLiteral("B"), 1, 2, QVariant()},
            {QStringLiteral("103"), QStringLiteral("A"), 2, 1, QVariant(1)}};
        for (const auto &[room, type, block, floor, blocked] : rooms)
            exec(QStringLiteral("INSERT INTO ODALAR (ODANO, ODATIPI, BLOK, KAT, KONUMU, MANZARA, "
                                "DTBLOKE) VALUES (?, ?, ?, ?, 'Köşe', 'Deniz', ?)"),
                 {room, type, block, floor, blocked});
        addMember(1, QStringLiteral("Ali"), QStringLiteral("Kaya"));
        // 101: both shares sold; a cancelled contract and an offer do not count.
        addContract(1, 1, 0, QStringLiteral("101"));
        // Two counted contracts on 101 fill both of the shares its type A allows.
        addContract(2, 1, 0, QStringLiteral("101"));
        addContract(3, 1, 0, QStringLiteral("101"), 1);
        addContract(4, 1, 0, QStringLiteral("101"), 0, -2);
        // 102: one of 35; 103: one of two, the other blocked (the list does not subtract it).
        addContract(5, 1, 0, QStringLiteral("102"));
        addContract(6, 1, 0, QStringLiteral("103"));
    }

    // Moves the form's dataset to the row for the room and reads one field. Because locate changes
    // the current row, the test can read currentRow() straight after calling cell.
    static QVariant cell(TFDTODADURUM &form, const QString &room, const char *field)
    {
        TDDSet &ds = *form.tDBG;
        EXPECT_TRUE(ds.locate(QStringLiteral("ODANO"), room));
        return ds.value(QLatin1String(field));
    }
};

TEST_P(RoomStatusTest, ListsSharesSoldAndLeftAndPaintsFullRoomsRed)
{
    auto form = shown<TFDTODADURUM>();
    // With Fatal reporting, any inconsistency in the grid's model fails the test as soon as it
    // appears.
    QAbstractItemModelTester tester(form->DBG->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    QStringList fields;
    for (int i = 0; i < form->tDBG->fieldCount(); ++i)
        fields.append(form->tDBG->field(i)->name());
    // The dataset's fields must match RoomStatusFields() in both names and order.
    EXPECT_EQ(fields, RoomStatusFields());
    EXPECT_EQ(form->tDBG->loadedRowCount(), 3);
    // All three rooms come in the first block, so there is nothing left to fetch.
    EXPECT_FALSE(form->tDBG->canFetchMore());
    // Each tuple is room, total, sold and left. 102 is type B, which has no DTODATIP row, so its
    // total is 35. 103 shows 1 left even though its other share is blocked.
    const QList<std::tuple<QString, int, int, int>> expected{{QStringLiteral("101"), 2, 2, 0},
                                                             {QStringLiteral("102"), 35, 1, 34},
                                                             {QStringLiteral("103"), 2, 1, 1}};
    for (const auto &[room, total, sold, left] : expected) {
        SCOPED_TRACE(room.toStdString());
        EXPECT_EQ(cell(*form, room, "TOPLAM").toInt(), total);
        EXPECT_EQ(cell(*form, room, "SATILAN").toInt(), sold);
        EXPECT_EQ(cell(*form, room, "KALAN").toInt(), left);
        const int row = form->tDBG->currentRow();
        const QColor background = form->DBG->model()
                                      ->index(row, form->DBG->columnOf(QStringLiteral("KALAN")))
                                      .data(Qt::BackgroundRole)
                                      .value<QColor>();
        // The background role is set only on rows with no shares left, which here is 101 alone.
        EXPECT_EQ(background.isValid(), left <= 0);
    }
    // Typing a room number in the list finds it.
    form->DBG->setFocus();
    // The grid is put on row 0 before typing, so the search for "103" starts from the top.
    form->DBG->setCurrentIndex(form->DBG->model()->index(0, 0));
    QTest::keyClicks(form->DBG, QStringLiteral("103"));
    EXPECT_EQ(form->tDBG->value(QStringLiteral("ODANO")).toString(), QStringLiteral("103"));

    // Read only: no adding, editing or deleting, and their buttons are hidden.
    for (QAction *a : {form->AEkle, form->AYenile, form->ASil, form->AGor, form->ACogalt,
                       form->ADetay, form->AYazdir})
        EXPECT_FALSE(a->isVisible()) << a->objectName().toStdString();
    // edit() refuses on this read-only dataset.
    EXPECT_FALSE(form->tDBG->edit());
    EXPECT_FALSE(form->hasRecordPage());

    // The cards: the full room red, unless it is the selected one.
    form->resize(700, 500);
    // The same action toggles between list and cards; the grid is hidden while the cards show.
    form->AListeKart->trigger();
    ASSERT_TRUE(form->isCardView());
    EXPECT_FALSE(form->DBG->isVisible());
    // The rows are in the order 101, 102, 103, so locating 102 must make card row 1 the current
    // card.
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("ODANO"), QStringLiteral("102")));
    // Lets the view repaint before the viewport is grabbed, so the captured image shows the
    // current selection.
    QApplication::processEvents();
    RoomCardView *cards = form->cxStdCard;
    EXPECT_EQ(cards->currentIndex().row(), 1);
    const QImage shot = cards->viewport()->grab().toImage();
    auto colourOf = [&](int row) {
        const QRect tile = cards->visualRect(cards->model()->index(row, cards->modelColumn()));
        // Makes sure the window is wide enough that each tile keeps about its full CardWidth.
        EXPECT_GE(tile.width(), RoomCardView::CardWidth - 1);
        // (below the text, inside the card's border)
        return shot.pixelColor(tile.center().x(), tile.bottom() - 4);
    };
    const QColor full = colourOf(0);
    const QColor selected = colourOf(1);
    const QColor free = colourOf(2);
    // 101 is full and not selected, so it is painted red. 103 is free and keeps the Base palette
    // colour. 102 is selected, and its colour differs from both.
    EXPECT_GT(full.red(), 200);
    EXPECT_LT(full.green(), 100);
    EXPECT_EQ(free, cards->palette().color(QPalette::Base));
    EXPECT_NE(selected, full);
    EXPECT_NE(selected, free);
    // Choosing a tile moves the record.
    cards->setCurrentIndex(cards->model()->index(2, cards->modelColumn()));
    EXPECT_EQ(form->tDBG->value(QStringLiteral("ODANO")).toString(), QStringLiteral("103"));

    form->AListeKart->trigger();
    EXPECT_FALSE(form->isCardView());
    EXPECT_TRUE(form->DBG->isVisible());
}

TEST_P(RoomStatusTest, ChoosingARoomReturnsItsNumberFromTheListOrTheCards)
{
    // Runs once with the list and once with the cards, so both ways of choosing return the same
    // result.
    for (const bool cards : {false, true}) {
        SCOPED_TRACE(cards ? "cards" : "list");
        // The callback runs on the next modal dialog, which must be the room form with its choose
        // action visible. It picks 103 with ASec in the list, or with Return in the card view.
        OnNextModal([cards](QWidget *dialog) {
            auto *form = qobject_cast<TFDTODADURUM *>(dialog);
            ASSERT_NE(form, nullptr);
            EXPECT_TRUE(form->ASec->isVisible());
            if (cards)
                form->AListeKart->trigger();
            ASSERT_TRUE(form->tDBG->locate(QStringLiteral("ODANO"), QStringLiteral("103")));
            if (cards)
                QTest::keyClick(form->cxStdCard, Qt::Key_Return);
            else
                form->ASec->trigger();
        });
        // SelectFromStdForm is expected to return 99, with SelectedValue holding the room number
        // of the chosen row.
        EXPECT_EQ(SelectFromStdForm(QStringLiteral("TFDTODADURUM")), 99);
        EXPECT_EQ(SelectedValue, QStringLiteral("103"));
    }
}

INSTANTIATE_DB_TEST(RoomStatusTest);
