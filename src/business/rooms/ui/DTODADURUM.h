#pragma once

#include "stdforms/ui/StdDev.h"

class RoomCardView;

// "Derev Ozira Oda Durumu": every room with its shares, the shares sold and the shares left
// (KALAN = TOPLAM - SATILAN), as a list or as cards ("Liste/Kart"); rooms with no share left are
// red. Read only; the contract form chooses a room here (the key is ODANO).
class TFDTODADURUM : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFDTODADURUM(QWidget *parent = nullptr);

    QAction *AListeKart;
    RoomCardView *cxStdCard;

    // Switches between the list and the cards.
    void ListeKartExecute();
    bool isCardView() const;
};
