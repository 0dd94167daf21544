/*
 * Sets up a read-only room status list over RoomStatusSource, keyed and ordered by ODANO, with
 * rows that RoomIsFull accepts painted red. It also adds a RoomCardView on the same grid that can
 * stand in for the list. The card view starts hidden, and ListeKartExecute swaps which of the two
 * is shown. Activating a card picks the room through ASecExecute, but only while the form is in
 * selection mode.
 */
#include "business/rooms/ui/DTODADURUM.h"

#include "business/rooms/RoomStatus.h"
#include "business/rooms/ui/RoomCardView.h"

#include <QLayout>
#include <QToolBar>

namespace {

const QColor kFullRoom(0xF4, 0x43, 0x36);

} // namespace

TFDTODADURUM::TFDTODADURUM(QWidget *parent)
    : TFStdDev(parent)
{
    setWindowTitle(QStringLiteral("Derev Ozira Oda Durumu"));
    resize(900, 600);
    tDBG->eTableName = RoomStatusSource();
    tDBG->eOrder = QStringLiteral("ODANO");
    tDBG->setKeyFields({QStringLiteral("ODANO")});
    // An empty set of update kinds keeps the list read only.
    tDBG->eAllowedUpdateKinds = {};
    // Every room is read at once (the list is searched by typing).
    tDBG->afterOpen.add([](TDDSet &ds) { ds.recordCount(); });

    DBG->setColumns({GridColumn::text(QStringLiteral("ODANO"), QStringLiteral("Oda No"), 80),
                     GridColumn::text(QStringLiteral("ODATIPI"), QStringLiteral("Tipi"), 90),
                     GridColumn::text(QStringLiteral("BLOK"), QStringLiteral("Blok"), 60),
                     GridColumn::text(QStringLiteral("KAT"), QStringLiteral("Kat"), 60),
                     GridColumn::text(QStringLiteral("KONUMU"), QStringLiteral("Konum"), 100),
                     GridColumn::text(QStringLiteral("MANZARA"), QStringLiteral("Manzara"), 100),
                     GridColumn::number(QStringLiteral("TOPLAM"), QStringLiteral("Toplam"),
                                        QStringLiteral("0"), 70),
                     GridColumn::number(QStringLiteral("SATILAN"), QStringLiteral("Satılan"),
                                        QStringLiteral("0"), 70),
                     GridColumn::number(QStringLiteral("KALAN"), QStringLiteral("Kalan"),
                                        QStringLiteral("0"), 70)});
    // Red where no share is left (the selected row keeps the selection colour).
    DBG->setRowColorHook([](DataGrid &grid, int row) {
        return RoomIsFull(grid.rowValue(row, QStringLiteral("KALAN"))) ? kFullRoom : QColor();
    });

    // The cards share DBG's model, so both views show the same rows. The card view starts hidden,
    // so the form opens as a list.
    cxStdCard = new RoomCardView(DBG, cxStdGrid);
    cxStdCard->hide();
    cxStdGrid->layout()->addWidget(cxStdCard);
    // A double-click or Enter on a card chooses the room only when the form is selecting and ASec
    // is enabled; otherwise it does nothing.
    connect(cxStdCard, &RoomCardView::rowActivated, this, [this] {
        if (SecModu && ASec->isEnabled())
            runGuarded([this] { ASecExecute(); });
    });

    // Adding, editing, deleting, viewing, copying, detail and print are hidden because the list
    // only shows status and offers choosing.
    for (QAction *a : {AEkle, AYenile, ASil, AGor, ACogalt, ADetay, AYazdir})
        a->setVisible(false);
    AListeKart = new QAction(QIcon(QStringLiteral(":/rooms/icons/liste-kart-24.png")),
                             QStringLiteral("Liste/Kart"), this);
    AListeKart->setObjectName(QStringLiteral("AListeKart"));
    addAction(AListeKart);
    connect(AListeKart, &QAction::triggered, this, &TFDTODADURUM::ListeKartExecute);
    // The Liste/Kart action goes in front of ASec on the small toolbar, with a separator between
    // them.
    BMBarSmlStd->insertAction(ASec, AListeKart);
    BMBarSmlStd->insertSeparator(ASec);
}

bool TFDTODADURUM::isCardView() const
{
    return !cxStdCard->isHidden();
}

void TFDTODADURUM::ListeKartExecute()
{
    // One view is shown and the other hidden, and focus moves to the one shown so the keyboard
    // keeps working after the switch.
    const bool cards = !isCardView();
    DBG->setVisible(!cards);
    cxStdCard->setVisible(cards);
    if (cards)
        cxStdCard->setFocus();
    else
        DBG->setFocus();
}
