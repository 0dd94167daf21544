/*
 * Converts, compares and formats the loosely typed QVariant values a data set holds, according to
 * FieldKind, and implements TField as a thin view onto its TDDSet. ConvertFieldValue is the
 * centre: FieldText, SameFieldValue and every TField as* getter go through it. It in turn relies
 * on helpers that read numbers (C-locale text first, then ParseTurkishNumber) and dates from a
 * fixed list of formats. A TField keeps no value of its own. value, oldValue, setValue and clear
 * call back into its data set with the field itself, so fields depend on that set staying alive.
 */
#include "core/dataset/DataSetField.h"

#include "core/NumberText.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"

#include <cmath>

namespace {

QDateTime dateTimeFromText(const QString &text, bool *ok)
{
    const QString trimmed = text.trimmed();
    // Formats are tried in this order and the first valid parse wins, so day-first dotted forms go
    // before ISO forms. Text with anything extra fails every format.
    for (const char *format : {"dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy",
                               "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"}) {
        const QDateTime parsed = QDateTime::fromString(trimmed, QString::fromLatin1(format));
        if (parsed.isValid()) {
            *ok = true;
            return parsed;
        }
    }
    *ok = false;
    return {};
}

QDateTime dateTimeOf(const QVariant &value, bool *ok)
{
    *ok = true;
    switch (value.metaType().id()) {
    // A QDate becomes midnight of that day. Text is parsed, and any other type, numbers included,
    // gives *ok false.
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QString:
        return dateTimeFromText(value.toString(), ok);
    default:
        *ok = false;
        return {};
    }
}

// "dd.MM.yyyy", with " HH:mm:ss" unless the time is midnight; written out by hand because the
// format parser is slow enough to matter when a grid shows thousands of dates.
QString dateTimeText(const QDateTime &dt)
{
    if (!dt.isValid())
        return {};
    const QDate d = dt.date();
    const QTime t = dt.time();
    // Only an exact midnight drops the time part, which also fixes the length at 19 or 10
    // characters.
    const bool withTime = t != QTime(0, 0);
    QString text(withTime ? 19 : 10, QLatin1Char('0'));
    // Digits are written from the right and the string starts as all '0', so values come out zero
    // padded. Example: month 3 with width 2 gives "03". Digits beyond the width are dropped.
    auto put = [&text](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + i] = QLatin1Char(char('0' + value % 10));
    };
    put(0, d.day(), 2);
    text[2] = QLatin1Char('.');
    put(3, d.month(), 2);
    text[5] = QLatin1Char('.');
    put(6, d.year(), 4);
    if (withTime) {
        text[10] = QLatin1Char(' ');
        put(11, t.hour(), 2);
        text[13] = QLatin1Char(':');
        put(14, t.minute(), 2);
        text[16] = QLatin1Char(':');
        put(17, t.second(), 2);
    }
    return text;
}

// Texts from the database carry a decimal point ("1500.0000"); any other text is read as typed.
double numberFrom(const QVariant &value, bool *ok)
{
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        double d = text.toDouble(ok);
        if (!*ok)
            *ok = ParseTurkishNumber(text, &d);
        return d;
    }
    return value.toDouble(ok);
}

} // namespace

FieldKind FieldKindOf(const QMetaType &type)
{
    // Types without a case give Unknown. Memo, AutoInc and Money never come from this mapping.
    switch (type.id()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldKind::SmallInt;
    case QMetaType::Int:
        return FieldKind::Integer;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldKind::LargeInt;
    case QMetaType::Float:
    case QMetaType::Double:
        return FieldKind::Float;
    case QMetaType::Bool:
        return FieldKind::Boolean;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    case QMetaType::QString:
        return FieldKind::String;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    default:
        return FieldKind::Unknown;
    }
}

bool IsNumericKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::AutoInc:
    case FieldKind::LargeInt:
    case FieldKind::Float:
    case FieldKind::Money:
    case FieldKind::Boolean:
        return true;
    default:
        return false;
    }
}

bool IsBlobKind(FieldKind kind)
{
    return kind == FieldKind::Memo || kind == FieldKind::Blob;
}

QString FieldText(const QVariant &value, FieldKind kind)
{
    // NULL and invalid values both show as empty text.
    if (value.isNull() || !value.isValid())
        return {};
    const int type = value.metaType().id();
    // The common cases straight from the driver's types; the rest converts first.
    if (type == QMetaType::QString && (kind == FieldKind::String || kind == FieldKind::Memo))
        return value.toString();
    if ((type == QMetaType::LongLong || type == QMetaType::Int)
        && (kind == FieldKind::Integer || kind == FieldKind::AutoInc || kind == FieldKind::SmallInt
            || kind == FieldKind::LargeInt))
        return QString::number(value.toLongLong());
    QVariant v;
    // A value that does not convert is formatted as it was given.
    if (!ConvertFieldValue(value, kind, &v))
        v = value;
    switch (kind) {
    case FieldKind::Float:
    case FieldKind::Money:
        // Up to 15 significant digits with a decimal comma and no grouping, as the Turkish
        // desktop writes numbers.
        return QString::number(v.toDouble(), 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
    case FieldKind::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldKind::DateTime:
        return dateTimeText(v.toDateTime());
    case FieldKind::Blob:
        // Binary content is never shown, only this marker.
        return QStringLiteral("(BLOB)");
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::AutoInc:
    case FieldKind::LargeInt:
        return QString::number(v.toLongLong());
    default:
        return v.toString();
    }
}

bool ConvertFieldValue(const QVariant &value, FieldKind kind, QVariant *converted)
{
    // NULL and invalid values convert to NULL and count as success.
    if (!value.isValid() || value.isNull()) {
        *converted = QVariant();
        return true;
    }
    // For number and date kinds, empty or blank text means NULL. String and Memo keep it as text.
    const bool emptyText
        = value.metaType().id() == QMetaType::QString && value.toString().trimmed().isEmpty();
    bool ok = true;
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::AutoInc: {
        if (emptyText) {
            *converted = QVariant();
            return true;
        }
        // A bool becomes 1 or 0 instead of going through number parsing.
        if (value.metaType().id() == QMetaType::Bool) {
            *converted = value.toBool() ? 1 : 0;
            return true;
        }
        const double d = numberFrom(value, &ok);
        // Examples: "12.0" gives 12; "12.5" fails because trunc changes it; "3000000000" fails
        // because it exceeds INT_MAX.
        if (!ok || std::trunc(d) != d || d < INT_MIN || d > INT_MAX)
            return false;
        *converted = static_cast<int>(d);
        return true;
    }
    case FieldKind::LargeInt: {
        if (emptyText) {
            *converted = QVariant();
            return true;
        }
        // LargeInt text is read with toLongLong only, so "1500.0000" and Turkish-formatted numbers
        // do not convert.
        const qlonglong n = value.metaType().id() == QMetaType::QString
                                ? value.toString().trimmed().toLongLong(&ok)
                                : value.toLongLong(&ok);
        if (!ok)
            return false;
        *converted = n;
        return true;
    }
    case FieldKind::Float:
    case FieldKind::Money: {
        if (emptyText) {
            *converted = QVariant();
            return true;
        }
        const double d = numberFrom(value, &ok);
        // NaN and infinity are rejected.
        if (!ok || !std::isfinite(d))
            return false;
        *converted = d;
        return true;
    }
    case FieldKind::Boolean: {
        // Text accepts only TRUE, FALSE, 1 and 0, in any case; anything else fails. Other types go
        // through toBool.
        if (value.metaType().id() == QMetaType::QString) {
            const QString text = value.toString().trimmed().toUpper();
            if (text.isEmpty()) {
                *converted = QVariant();
                return true;
            }
            if (text == QLatin1String("TRUE") || text == QLatin1String("1"))
                *converted = true;
            else if (text == QLatin1String("FALSE") || text == QLatin1String("0"))
                *converted = false;
            else
                return false;
            return true;
        }
        *converted = value.toBool();
        return true;
    }
    case FieldKind::DateTime: {
        if (emptyText) {
            *converted = QVariant();
            return true;
        }
        const QDateTime dt = dateTimeOf(value, &ok);
        if (!ok || !dt.isValid())
            return false;
        *converted = dt;
        return true;
    }
    case FieldKind::String:
    case FieldKind::Memo:
        *converted = value.toString();
        return true;
    case FieldKind::Blob:
        *converted = value.toByteArray();
        return true;
    case FieldKind::Unknown:
        *converted = value;
        return true;
    }
    return false;
}

bool SameFieldValue(const QVariant &a, const QVariant &b, FieldKind kind)
{
    // NULL and invalid count as the same, and either one differs from any real value.
    const bool aNull = a.isNull() || !a.isValid();
    const bool bNull = b.isNull() || !b.isValid();
    if (aNull || bNull)
        return aNull == bNull;
    QVariant ca, cb;
    if (!ConvertFieldValue(a, kind, &ca) || !ConvertFieldValue(b, kind, &cb))
        return a == b;
    // Blank text converted to NULL. For an Integer field, "" and "  " are equal, but "" and 0 are
    // not.
    if (ca.isNull() || cb.isNull())
        return ca.isNull() == cb.isNull();
    if (kind == FieldKind::DateTime) {
        const QDateTime x = ca.toDateTime();
        const QDateTime y = cb.toDateTime();
        // Only the date and the clock time are compared, so two values with the same wall-clock
        // reading but different time specs are equal.
        return x.date() == y.date() && x.time() == y.time();
    }
    return ca == cb;
}

TField::TField(TDDSet *dataSet, const QString &name, FieldKind kind, int size, bool declared)
    : m_dataSet(dataSet)
    , m_name(name.toUpper())
    , m_kind(kind)
    , m_size(size)
    , m_declared(declared)
{
}

QVariant TField::value() const
{
    return m_dataSet->fieldValue(*this);
}

QVariant TField::oldValue() const
{
    return m_dataSet->fieldOldValue(*this);
}

bool TField::isNull() const
{
    return value().isNull();
}

QString TField::asString() const
{
    return FieldText(value(), m_kind);
}

// The as* getters give 0, false or an invalid date when the value does not convert; they never
// fail.
int TField::asInteger() const
{
    QVariant v;
    return ConvertFieldValue(value(), FieldKind::Integer, &v) ? v.toInt() : 0;
}

qlonglong TField::asLargeInt() const
{
    QVariant v;
    return ConvertFieldValue(value(), FieldKind::LargeInt, &v) ? v.toLongLong() : 0;
}

double TField::asFloat() const
{
    QVariant v;
    return ConvertFieldValue(value(), FieldKind::Float, &v) ? v.toDouble() : 0;
}

bool TField::asBoolean() const
{
    QVariant v;
    return ConvertFieldValue(value(), FieldKind::Boolean, &v) && v.toBool();
}

QDateTime TField::asDateTime() const
{
    QVariant v;
    return ConvertFieldValue(value(), FieldKind::DateTime, &v) ? v.toDateTime() : QDateTime();
}

void TField::setValue(const QVariant &value)
{
    m_dataSet->setFieldValue(*this, value);
}

void TField::clear()
{
    m_dataSet->setFieldValue(*this, QVariant());
}
