/*
 * Parses a display format once, in the constructor, into a kind and its parts. A date format
 * becomes a Qt date pattern; a number format becomes a prefix, a suffix, a grouping switch and
 * digit counts. The date test runs first, so any format containing "dd", "yy", "hh" or "nn" is a
 * date even if it also has "#". format() picks its path by kind and, when the value does not fit,
 * falls back to the field's plain text.
 */
#include "stdforms/DisplayFormat.h"

#include "core/dataset/DataSetField.h"

#include <QDateTime>

#include <algorithm>

namespace {

bool isNumberPlaceholder(QChar c)
{
    // Only '#' or '0' can start a number run. A ',' or '.' before the first of them is part of the
    // prefix.
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',')
           || c == QLatin1Char('.');
}

// "dd.mm.yyyy hh:nn" -> "dd.MM.yyyy HH:mm"; "mm" right after an hour means minutes.
QString qtDateFormat(const QString &format)
{
    // Runs of one letter are taken together, ignoring case. "hh:mm" gives "HH:mm", because the ':'
    // literal does not clear afterHour. "dd.mm" gives "dd.MM".
    QString out;
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toLower();
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c)
            ++run;
        const QString piece = format.mid(i, run);
        if (c == QLatin1Char('d')) {
            out += QString(run, QLatin1Char('d'));
        } else if (c == QLatin1Char('m')) {
            out += QString(run, afterHour ? QLatin1Char('m') : QLatin1Char('M'));
            afterHour = false;
        } else if (c == QLatin1Char('y')) {
            out += QString(run, QLatin1Char('y'));
        } else if (c == QLatin1Char('h')) {
            out += QString(run, QLatin1Char('H'));
            afterHour = true;
        } else if (c == QLatin1Char('n')) {
            out += QString(run, QLatin1Char('m'));
            afterHour = false;
        } else if (c == QLatin1Char('s')) {
            out += QString(run, QLatin1Char('s'));
        } else {
            // Any other letter is quoted so that Qt prints it as it stands: "T" becomes "'T'".
            for (const QChar literal : piece) {
                if (literal.isLetter())
                    out += QLatin1Char('\'') + QString(literal) + QLatin1Char('\'');
                else
                    out += literal;
            }
        }
        i += run;
    }
    return out;
}

bool looksLikeDate(const QString &format)
{
    // "mm" alone does not make a date, because months and minutes share it. "mm.yyyy" is a date
    // through its "yy".
    const QString lower = format.toLower();
    return lower.contains(QLatin1String("dd")) || lower.contains(QLatin1String("yy"))
           || lower.contains(QLatin1String("hh")) || lower.contains(QLatin1String("nn"));
}

} // namespace

DisplayFormat::DisplayFormat(const QString &format)
    : m_format(format)
{
    // A blank format keeps kind None, so values show as plain text.
    if (format.trimmed().isEmpty())
        return;
    if (looksLikeDate(format)) {
        m_kind = Kind::DateTime;
        m_qtDateFormat = qtDateFormat(format);
        return;
    }
    // With no '#' or '0' at all (for example "%"), the kind stays None.
    const qsizetype start = [&] {
        for (qsizetype i = 0; i < format.size(); ++i) {
            if (format.at(i) == QLatin1Char('#') || format.at(i) == QLatin1Char('0'))
                return i;
        }
        return qsizetype(-1);
    }();
    if (start < 0)
        return;
    qsizetype end = start;
    // Trace "TL #,##0.00 net": start is 3, the prefix is "TL ", the pattern is "#,##0.00" and the
    // suffix is " net".
    while (end < format.size() && isNumberPlaceholder(format.at(end)))
        ++end;
    m_kind = Kind::Number;
    m_prefix = format.left(start);
    m_suffix = format.mid(end);
    const QString pattern = format.mid(start, end - start);
    // "#,##0.00" gives grouping on, 1 required integer digit, and 2 required and 2 most decimals.
    // "###,###.##" gives 0 required integer digits, 0 required decimals and 2 most decimals.
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    m_grouping = integerPart.contains(QLatin1Char(','));
    m_minIntegerDigits = static_cast<int>(integerPart.count(QLatin1Char('0')));
    m_minDecimals = static_cast<int>(decimalPart.count(QLatin1Char('0')));
    m_maxDecimals = static_cast<int>(decimalPart.count(QLatin1Char('0'))
                                     + decimalPart.count(QLatin1Char('#')));
}

QString DisplayFormat::formatNumber(double value) const
{
    QString text = TurkishNumberText(value, m_minDecimals, m_maxDecimals, m_grouping);
    // Zero is judged from the produced text, not from the double: a text with no digit from 1 to 9
    // counts as zero.
    const bool zero
        = std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    // "#.##" shows 0 as "", while "0.00" still shows it.
    if (zero && m_minIntegerDigits == 0 && m_minDecimals == 0)
        return {};
    if (m_minIntegerDigits == 0) {
        // "#.##" shows 0,5 as ",5"
        if (text.startsWith(QLatin1String("0,")))
            text.remove(0, 1);
        else if (text.startsWith(QLatin1String("-0,")))
            text.remove(1, 1);
    }
    return m_prefix + text + m_suffix;
}

QString DisplayFormat::format(const QVariant &value) const
{
    if (value.isNull())
        return {};
    switch (m_kind) {
    case Kind::Number: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        if (ok && value.metaType().id() != QMetaType::QString)
            return formatNumber(v);
        double parsed = 0;
        if (value.metaType().id() == QMetaType::QString
            && ParseTurkishNumber(value.toString(), &parsed))
            return formatNumber(parsed);
        break;
    }
    case Kind::DateTime: {
        QVariant converted;
        // A value that cannot be converted to a date-time falls through to its plain text.
        if (ConvertFieldValue(value, FieldKind::DateTime, &converted) && !converted.isNull())
            return converted.toDateTime().toString(m_qtDateFormat);
        break;
    }
    case Kind::None:
        break;
    }
    // The fallback takes its kind from the variant's own type, not from this format.
    return FieldText(value, FieldKindOf(value.metaType()));
}
