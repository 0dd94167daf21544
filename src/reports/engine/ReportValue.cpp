/*
 * Builds report values from numbers, texts, date-times and database field values, and turns them
 * into shown text. ValueFormat::parse reads a format string once into a switch, a number or a date
 * pattern, and ReportValueText applies it according to the value's kind. When the format does not
 * fit the value, numbers show their exact decimals and date-times show a short date or date-time
 * text.
 */
#include "reports/engine/ReportValue.h"

#include "reports/ReportRows.h"
#include "stdforms/DisplayFormat.h"

#include "core/Formats.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

// The decimals a number needs to be shown exactly (up to the Decimal scale).
int neededDecimals(const Decimal &number)
{
    // Gives the fewest decimals that rounding leaves unchanged; 2.50 gives 1, and 3 gives 0.
    for (int decimals = 0; decimals < Decimal::Scale; ++decimals) {
        if (number.rounded(decimals, Decimal::Rounding::HalfAwayFromZero) == number)
            return decimals;
    }
    return Decimal::Scale;
}

} // namespace

ReportValue ReportValue::ofNumber(const Decimal &number)
{
    ReportValue value;
    value.kind = Kind::Number;
    value.number = number;
    return value;
}

ReportValue ReportValue::ofText(const QString &text)
{
    ReportValue value;
    value.kind = Kind::Text;
    value.text = text;
    return value;
}

ReportValue ReportValue::ofDateTime(const QDateTime &dateTime)
{
    ReportValue value;
    // An invalid date-time yields the default-constructed value instead of a DateTime.
    if (!dateTime.isValid())
        return value;
    value.kind = Kind::DateTime;
    value.dateTime = dateTime;
    return value;
}

ReportValue ReportValue::ofField(const QVariant &value, FieldKind kind)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Number kinds and AutoInc go through ReportNumber; kinds not handled below fall to the
    // variant's own runtime type.
    if (IsReportNumberKind(kind) || kind == FieldKind::AutoInc)
        return ofNumber(ReportNumber(value));
    switch (kind) {
    case FieldKind::Boolean:
        return ofNumber(Decimal::fromInteger(value.toBool() ? 1 : 0));
    case FieldKind::DateTime: {
        QVariant converted;
        if (ConvertFieldValue(value, kind, &converted))
            return ofDateTime(converted.toDateTime());
        // A date field that cannot be converted is still shown as its raw text.
        return ofText(value.toString());
    }
    case FieldKind::Blob:
        return ofText(QStringLiteral("(BLOB)"));
    default:
        break;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return ofNumber(ReportNumber(value));
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return ofDateTime(value.toDateTime());
    default:
        return ofText(value.toString());
    }
}

Decimal ReportValue::toNumber() const
{
    switch (kind) {
    case Kind::Number:
        return number;
    case Kind::Text:
        // Text is parsed after trimming; date-times and nulls give a default Decimal.
        return Decimal::fromText(text.trimmed());
    default:
        return {};
    }
}

ValueFormat ValueFormat::parse(const QString &format)
{
    ValueFormat result;
    const QString text = format.trimmed();
    if (text.isEmpty())
        return result;
    // Everything before the first ';' shows for nonzero numbers and the rest, later semicolons
    // included, for zero: "Yes;No" shows "No" for 0.
    if (text.contains(QLatin1Char(';'))) {
        result.kind = Kind::Switch;
        result.onText = text.section(QLatin1Char(';'), 0, 0);
        result.offText = text.section(QLatin1Char(';'), 1);
        return result;
    }
    static const QRegularExpression printf(QStringLiteral("^%-?\\d*(?:\\.(\\d+))?([fndgm])$"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch match = printf.match(text); match.hasMatch()) {
        result.kind = Kind::Number;
        const QChar type = match.captured(2).at(0).toLower();
        // Width and '-' are ignored. "%.3f" gives 3 fixed decimals, "%d" gives 0, and "%n" or "%m"
        // gives 2 with grouping. The count is clamped to the Decimal scale.
        const int decimals = match.captured(1).isEmpty() ? (type == QLatin1Char('d') ? 0 : 2)
                                                         : match.captured(1).toInt();
        result.minDecimals = result.maxDecimals = qBound(0, decimals, Decimal::Scale);
        result.grouping = type == QLatin1Char('n') || type == QLatin1Char('m');
        return result;
    }
    static const QRegularExpression picture(QStringLiteral("^[#0,]*(?:\\.([#0]*))?$"));
    if (const QRegularExpressionMatch match = picture.match(text); match.hasMatch()) {
        result.kind = Kind::Number;
        const QString decimals = match.captured(1);
        // Zeros after the point are always shown and '#' only when needed: "#,##0.0#" gives 1 to 2
        // decimals with grouping.
        result.minDecimals = int(decimals.count(QLatin1Char('0')));
        result.maxDecimals = qMin(int(decimals.size()), Decimal::Scale);
        result.grouping = text.contains(QLatin1Char(','));
        return result;
    }
    // Dates in the letters the forms' display formats use ("dd.mm.yyyy hh:nn").
    result.datePattern = DisplayFormat(text).qtDatePattern();
    // A text that is not a date pattern either leaves the kind at its default, so values show as
    // if unformatted.
    if (!result.datePattern.isEmpty())
        result.kind = Kind::DateTime;
    return result;
}

QString ReportValueText(const ReportValue &value, const ValueFormat &format)
{
    switch (value.kind) {
    case ReportValue::Kind::Null:
        return {};
    case ReportValue::Kind::Text:
        // Text that parses as a number takes a number format; any other text is shown unchanged.
        if (format.kind == ValueFormat::Kind::Number) {
            bool ok = false;
            const Decimal number = Decimal::fromText(value.text.trimmed(), &ok);
            if (ok)
                return ReportValueText(ReportValue::ofNumber(number), format);
        }
        return value.text;
    case ReportValue::Kind::Number: {
        if (format.kind == ValueFormat::Kind::Switch)
            return value.number.isZero() ? format.offText : format.onText;
        if (format.kind != ValueFormat::Kind::Number)
            return value.number.toText(qMin(neededDecimals(value.number), 8), false);
        const Decimal shown
            = value.number.rounded(format.maxDecimals, Decimal::Rounding::HalfAwayFromZero);
        // With min 1 and max 2, 3.456 rounds to 3.46 and shows 2 decimals, while 3 shows "3.0"
        // because min wins over the 0 it needs.
        const int decimals = qMax(format.minDecimals, neededDecimals(shown));
        return shown.toText(qMin(decimals, format.maxDecimals), format.grouping);
    }
    case ReportValue::Kind::DateTime:
        if (format.kind == ValueFormat::Kind::DateTime)
            return QLocale(QLocale::Turkish).toString(value.dateTime, format.datePattern);
        // A time of exactly midnight is taken as a date alone.
        if (value.dateTime.time() == QTime(0, 0))
            return ShortDateText(value.dateTime.date());
        return DateTimeText(value.dateTime);
    }
    return {};
}
