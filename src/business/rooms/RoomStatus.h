#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The room share status list: every room of VW_DTODADURUM with its number of shares (TOPLAM,
// the property type's HISSESAYI, 35 without one), the shares sold (SATILAN: contracts that are
// neither cancelled nor of a negative status) and the shares left, KALAN = TOPLAM - SATILAN.
// The view's own KALAN also takes off the blocked shares; the list does not.

// The list's source: a derived table over the view with the nine fields in list order, ODANO
// first (the key a selection returns).
QString RoomStatusSource();
QStringList RoomStatusFields();

// A room with no share left (KALAN 0 or less) is shown red.
bool RoomIsFull(const QVariant &remaining);
