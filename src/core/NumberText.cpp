#include "core/NumberText.h"

#include "core/Money.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

bool isThousandsGrouping(const QString &integer)
{
    // A lead of one to three digits followed by groups of three: "1.500" and "12.345.678" match,
    // "1.23" does not.
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    return grouped.match(integer).hasMatch();
}

bool isDigits(const QString &text)
{
    // Empty text counts as digits, so callers must check for emptiness themselves.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString TurkishNumberText(double value, int minDecimals, int maxDecimals, bool grouping)
{
    if (!std::isfinite(value))
        return {};
    maxDecimals = std::clamp(maxDecimals, 0, Decimal::Scale);
    minDecimals = std::clamp(minDecimals, 0, maxDecimals);
    // Rounded on the double's shortest decimal text: 1.005 is "1.005", not 1.00499999...
    QString text = Decimal::fromDouble(value).toText(maxDecimals, grouping);
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return text;
    qsizetype end = text.size();
    // Trailing zeros are removed until `minDecimals` remain: 1.5 with 0 to 3 decimals is "1,500"
    // and becomes "1,5". When no decimals remain the comma goes too, so 2 gives "2".
    while (end - comma - 1 > minDecimals && text.at(end - 1) == QLatin1Char('0'))
        --end;
    text.truncate(end - comma - 1 == 0 ? comma : end);
    return text;
}

bool ParseTurkishNumber(const QString &text, double *value)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    QString sign;
    if (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) {
        sign = t.left(1);
        t.remove(0, 1);
    }
    // After the sign only one comma may stand; "1,2,3" fails here.
    if (t.isEmpty() || t.count(QLatin1Char(',')) > 1)
        return false;
    QString integer = t.section(QLatin1Char(','), 0, 0);
    QString decimals = t.contains(QLatin1Char(',')) ? t.section(QLatin1Char(','), 1) : QString();
    // "1.234" and "1.500" are groupings. "12.5" has only a point, so it reads as 12,5. "1.23.4"
    // and "12.3,4" fail.
    if (integer.contains(QLatin1Char('.'))) {
        if (isThousandsGrouping(integer)) {
            integer.remove(QLatin1Char('.'));
        } else if (decimals.isEmpty() && !t.contains(QLatin1Char(','))
                   && integer.count(QLatin1Char('.')) == 1) {
            // "12.5": a point that groups no thousands is the decimal point.
            decimals = integer.section(QLatin1Char('.'), 1);
            integer = integer.section(QLatin1Char('.'), 0, 0);
            if (decimals.isEmpty())
                return false;
        } else {
            return false;
        }
    }
    // A lone sign or "," has no digits and fails; ",5" keeps its decimals and reads as 0.5.
    if ((integer.isEmpty() && decimals.isEmpty()) || !isDigits(integer) || !isDigits(decimals))
        return false;
    QString normal = sign + (integer.isEmpty() ? QStringLiteral("0") : integer);
    if (!decimals.isEmpty())
        normal += QLatin1Char('.') + decimals;
    bool ok = false;
    const double parsed = normal.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}
