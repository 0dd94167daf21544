#include "currency/ExactDecimal.h"

#include <QLocale>

#include <limits>

namespace {

// The largest scale parsing accepts and the largest number of decimals ScaledQuotient returns.
constexpr int MaxScale = 12;

__int128 powerOfTen(int exponent)
{
    __int128 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

} // namespace

double ExactDecimal::toDouble() const
{
    // Goes through the C locale so the "." that text writes is read as the decimal mark whatever
    // the user's locale is.
    return QLocale::c().toDouble(text());
}

QString ExactDecimal::text() const
{
    QString digits = QString::number(units < 0 ? -units : units);
    if (scale > 0) {
        // Pads with leading zeros so at least one digit precedes the mark: units 5 at scale 3
        // becomes "0005", then "0.005".
        digits = digits.rightJustified(scale + 1, QLatin1Char('0'));
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return units < 0 ? QLatin1Char('-') + digits : digits;
}

std::optional<ExactDecimal> ParseExactDecimal(const QString &text)
{
    QString s = text;
    s.remove(QLatin1Char(' ')).remove(QChar(0x00a0)).remove(QLatin1Char('\t'));
    const bool negative = s.startsWith(QLatin1Char('-'));
    if (negative || s.startsWith(QLatin1Char('+')))
        s.remove(0, 1);
    if (s.isEmpty())
        return std::nullopt;
    __int128 units = 0;
    int scale = -1; // -1 until the decimal mark
    bool digits = false;
    for (const QChar c : s) {
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (scale >= 0)
                return std::nullopt;
            scale = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digits = true;
        units = units * 10 + (c.unicode() - '0');
        // scale counts the digits after the mark, so a 13th decimal fails. The range check after
        // each digit keeps units within qint64 before the sign is applied.
        if (scale >= 0 && ++scale > MaxScale)
            return std::nullopt;
        if (units > std::numeric_limits<qint64>::max())
            return std::nullopt;
    }
    if (!digits)
        return std::nullopt;
    ExactDecimal result;
    result.units = qint64(negative ? -units : units);
    result.scale = qMax(scale, 0);
    return result;
}

std::optional<ExactDecimal> ScaledQuotient(const ExactDecimal &value, qint64 multiplier,
                                           qint64 divisor, int decimals)
{
    if (divisor <= 0 || decimals < 0 || decimals > MaxScale)
        return std::nullopt;
    // value.units × 10^-scale × m ÷ d at 10^-decimals: units × m × 10^decimals ÷ (d × 10^scale)
    const __int128 numerator = __int128(value.units) * multiplier * powerOfTen(decimals);
    const __int128 denominator = __int128(divisor) * powerOfTen(value.scale);
    const bool negative = numerator < 0;
    const __int128 magnitude = negative ? -numerator : numerator;
    __int128 quotient = magnitude / denominator;
    // Rounding the magnitude and restoring the sign afterwards makes halves go away from zero: 2.5
    // becomes 3 and −2.5 becomes −3.
    if ((magnitude % denominator) * 2 >= denominator)
        ++quotient;
    if (quotient > std::numeric_limits<qint64>::max())
        return std::nullopt;
    return ExactDecimal{qint64(negative ? -quotient : quotient), decimals};
}
