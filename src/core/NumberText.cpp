#include "core/NumberText.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// Adds one unit in the last place of a run of decimal digits; true when it carries out of the
// first digit ("99" becomes "00").
bool incrementDigits(QString &digits)
{
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return false;
        }
        digits[i] = QLatin1Char('0');
    }
    return true;
}

bool isThousandsGrouping(const QString &integer)
{
    static const QRegularExpression grouped(QStringLiteral("^\\d{1,3}(\\.\\d{3})+$"));
    return grouped.match(integer).hasMatch();
}

bool isDigits(const QString &text)
{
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
    maxDecimals = qMax(maxDecimals, 0);
    minDecimals = qBound(0, minDecimals, maxDecimals);
    // The shortest text that reads back as the same double: 1.005 is "1.005", not the binary
    // 1.00499999999999989...
    const QString shortest = QString::number(std::fabs(value), 'f', QLocale::FloatingPointShortest);
    const qsizetype point = shortest.indexOf(QLatin1Char('.'));
    QString integer = point < 0 ? shortest : shortest.left(point);
    QString decimals = point < 0 ? QString() : shortest.mid(point + 1);
    if (decimals.size() > maxDecimals) {
        const bool up = decimals.at(maxDecimals) >= QLatin1Char('5');
        decimals.truncate(maxDecimals);
        if (up && incrementDigits(decimals) && incrementDigits(integer))
            integer.prepend(QLatin1Char('1'));
    }
    while (decimals.size() > minDecimals && decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    while (decimals.size() < minDecimals)
        decimals.append(QLatin1Char('0'));
    const bool zero = !integer.contains(QRegularExpression(QStringLiteral("[1-9]")))
                      && !decimals.contains(QRegularExpression(QStringLiteral("[1-9]")));
    if (grouping) {
        for (qsizetype at = integer.size() - 3; at > 0; at -= 3)
            integer.insert(at, QLatin1Char('.'));
    }
    QString text = integer;
    if (!decimals.isEmpty())
        text += QLatin1Char(',') + decimals;
    return value < 0 && !zero ? QLatin1Char('-') + text : text;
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
    if (t.isEmpty() || t.count(QLatin1Char(',')) > 1)
        return false;
    QString integer = t.section(QLatin1Char(','), 0, 0);
    QString decimals = t.contains(QLatin1Char(',')) ? t.section(QLatin1Char(','), 1) : QString();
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
