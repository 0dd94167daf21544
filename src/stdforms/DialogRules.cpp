/*
 * Pure rules for the size, position and icon of the shared dialogs.
 */
#include "stdforms/DialogRules.h"

int MessageHeightIncrease(const QString &shownText)
{
    // Integer division counts only full blocks: 49 characters gives 0, and 120 characters gives 2
    // × 30 = 60.
    return int(shownText.size() / 50) * 30;
}

QPoint BalloonPosition(int x, int y, const QSize &windowSize)
{
    return {x == -1 ? windowSize.width() - 220 : x, y == -1 ? windowSize.height() - 100 : y};
}

BalloonKind BalloonKindFromText(const QString &kind)
{
    if (kind == QStringLiteral("Bilgi"))
        return BalloonKind::Info;
    if (kind == QStringLiteral("Uyarı"))
        return BalloonKind::Warning;
    if (kind == QStringLiteral("Hata"))
        return BalloonKind::Error;
    if (kind == QStringLiteral("Soru"))
        return BalloonKind::Question;
    return BalloonKind::Plain;
}
