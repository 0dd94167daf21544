/*
 * Converts between old lira and new lira in integer arithmetic. Parsing goes through
 * ParseExactDecimal and ScaledQuotient, and the texts use Turkish digit grouping.
 */
#include "currency/LiraConversion.h"

#include "currency/ExactDecimal.h"

#include <QLocale>

namespace {

constexpr qint64 OldLiraPerKurus = 10000;
constexpr qint64 OldLiraPerNewLira = 1000000;

qint64 magnitude(qint64 value)
{
    return value < 0 ? -value : value;
}

} // namespace

qint64 OldLiraToKurus(qint64 oldLira)
{
    const qint64 whole = magnitude(oldLira);
    // Rounding works on the magnitude, so debts mirror credits: −1 235 000 TL gives −124 kuruş.
    const qint64 kurus = whole / OldLiraPerKurus + (whole % OldLiraPerKurus > 4999 ? 1 : 0);
    return oldLira < 0 ? -kurus : kurus;
}

std::optional<qint64> ParseOldLira(const QString &text)
{
    QString s = text;
    // Everything from the first comma on is dropped, and points are removed as group marks:
    // "2.500.000,75" reads as 2500000.
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    if (comma >= 0)
        s = s.left(comma);
    s.remove(QLatin1Char('.'));
    const std::optional<ExactDecimal> value = ParseExactDecimal(s);
    if (!value || value->scale != 0)
        return std::nullopt;
    return value->units;
}

std::optional<qint64> ParseNewLiraAsOldLira(const QString &text)
{
    QString s = text;
    // "1.234,56": the points group the thousands.
    if (s.contains(QLatin1Char(',')) && s.contains(QLatin1Char('.')))
        s.remove(QLatin1Char('.'));
    // A point on its own is the decimal mark, so "1.5" is 1 500 000 TL. "1.234,56" becomes
    // 1234.56, scaled by a million to 1 234 560 000 TL.
    const std::optional<ExactDecimal> value = ParseExactDecimal(s);
    if (!value)
        return std::nullopt;
    const std::optional<ExactDecimal> oldLira = ScaledQuotient(*value, OldLiraPerNewLira, 1, 0);
    if (!oldLira)
        return std::nullopt;
    return oldLira->units;
}

QString OldLiraText(qint64 oldLira)
{
    return QLocale(QLocale::Turkish, QLocale::Turkey).toString(oldLira);
}

QString KurusAsNewLiraText(qint64 kurus)
{
    const QString whole
        = QLocale(QLocale::Turkish, QLocale::Turkey).toString(magnitude(kurus) / 100);
    const QString cents = QStringLiteral("%1").arg(magnitude(kurus) % 100, 2, 10, QLatin1Char('0'));
    // The sign is written apart from the digits so that amounts below one lira keep it: −5 kuruş
    // is "-0,05".
    return (kurus < 0 ? QStringLiteral("-") : QString()) + whole + QLatin1Char(',') + cents;
}
