/*
 * Builds the room status list's source and field order over VW_DTODADURUM, with KALAN computed as
 * TOPLAM - SATILAN, and decides which rows count as full.
 */
#include "business/rooms/RoomStatus.h"

QStringList RoomStatusFields()
{
    return {QStringLiteral("ODANO"),  QStringLiteral("ODATIPI"), QStringLiteral("BLOK"),
            QStringLiteral("KAT"),    QStringLiteral("KONUMU"),  QStringLiteral("MANZARA"),
            QStringLiteral("TOPLAM"), QStringLiteral("SATILAN"), QStringLiteral("KALAN")};
}

QString RoomStatusSource()
{
    return QStringLiteral("(SELECT ODANO,ODATIPI,BLOK,KAT,KONUMU,MANZARA,TOPLAM,SATILAN,"
                          "TOPLAM-SATILAN AS KALAN FROM VW_DTODADURUM) DTODADURUM");
}

// A null KALAN is not full. For example, TOPLAM 35 and SATILAN 35 give KALAN 0, and the room is
// red.
bool RoomIsFull(const QVariant &remaining)
{
    return !remaining.isNull() && remaining.toDouble() <= 0;
}
