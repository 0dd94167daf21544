/*
 * Turns typed text into a field value by FieldKind, supplies the hint shown when that fails, and
 * builds the text an editor starts from. Dates are tried against a fixed list of patterns in
 * order, and the first that parses wins. Numbers go through ParseTurkishNumber. FieldEditText
 * writes numbers without grouping, so its text reads back through FieldValueFromText.
 */
#include "stdforms/FieldInput.h"

#include "stdforms/DisplayFormat.h"

#include <QDateTime>

#include <cmath>

namespace {

bool dateFromText(const QString &text, QDateTime *out)
{
    // The patterns with a time come first, so "25.03.2011 14:30" is not cut down to the plain date
    // pattern.
    static const char *const formats[]
        = {"d.M.yyyy H:m:s", "d.M.yyyy H:m", "d.M.yyyy",         "d.M.yy",
           "ddMMyyyy",       "d/M/yyyy",     "yyyy-MM-dd H:m:s", "yyyy-MM-dd"};
    for (const char *format : formats) {
        const QString f = QString::fromLatin1(format);
        QDateTime dt = QDateTime::fromString(text, f);
        // When a pattern does not give a date-time, the same pattern is tried as a plain date at
        // midnight.
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(text, f);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        if (dt.isValid()) {
            // Qt reads "yy" into the 1900s, so years before 1950 move on a century: "5.3.11"
            // becomes 2011, while "5.3.75" stays 1975.
            if (f.contains(QLatin1String("yy")) && !f.contains(QLatin1String("yyyy"))
                && dt.date().year() < 1950)
                dt = dt.addYears(100);
            *out = dt;
            return true;
        }
    }
    return false;
}

} // namespace

bool FieldValueFromText(const QString &text, FieldKind kind, QVariant *value)
{
    const QString t = text.trimmed();
    // Blank text becomes NULL, except for String and Memo, which keep the text as typed.
    if (t.isEmpty() && kind != FieldKind::String && kind != FieldKind::Memo) {
        *value = QVariant();
        return true;
    }
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::AutoInc:
    case FieldKind::LargeInt: {
        double d = 0;
        // Only whole numbers pass: "12,5" is rejected.
        if (!ParseTurkishNumber(t, &d) || std::trunc(d) != d)
            return false;
        // LargeInt takes any whole value; the other integer kinds must fit in int.
        if (kind == FieldKind::LargeInt)
            *value = static_cast<qlonglong>(d);
        else if (d < INT_MIN || d > INT_MAX)
            return false;
        else
            *value = static_cast<int>(d);
        return true;
    }
    case FieldKind::Float:
    case FieldKind::Money: {
        double d = 0;
        if (!ParseTurkishNumber(t, &d))
            return false;
        *value = d;
        return true;
    }
    case FieldKind::DateTime: {
        QDateTime dt;
        if (!dateFromText(t, &dt))
            return false;
        *value = dt;
        return true;
    }
    case FieldKind::Boolean: {
        const QString u = t.toUpper();
        // The comparison uses upper case, so "evet" and "hayır" are accepted. "-1" also means
        // true.
        if (u == QLatin1String("1") || u == QLatin1String("-1") || u == QLatin1String("TRUE")
            || u == QStringLiteral("EVET"))
            *value = true;
        else if (u == QLatin1String("0") || u == QLatin1String("FALSE")
                 || u == QStringLiteral("HAYIR"))
            *value = false;
        else
            return false;
        return true;
    }
    default:
        *value = text;
        return true;
    }
}

QString FieldInputHint(FieldKind kind)
{
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::AutoInc:
    case FieldKind::LargeInt:
        return QStringLiteral("Lütfen bir tam sayı giriniz.");
    case FieldKind::Float:
    case FieldKind::Money:
        return QStringLiteral("Lütfen bir sayı giriniz (örnek: 1.234,50).");
    case FieldKind::DateTime:
        return QStringLiteral("Lütfen geçerli bir tarih giriniz (gg.aa.yyyy).");
    case FieldKind::Boolean:
        return QStringLiteral("Lütfen 1 ya da 0 giriniz.");
    default:
        // Kinds that are read as text need no hint.
        return {};
    }
}

QString FieldEditText(const QVariant &value, FieldKind kind)
{
    if (value.isNull())
        return {};
    switch (kind) {
    case FieldKind::Float:
    case FieldKind::Money:
        // Up to 10 decimals and no grouping, so the editor's text parses back to the same number.
        return TurkishNumberText(value.toDouble(), 0, 10, false);
    case FieldKind::DateTime: {
        QVariant converted;
        // A value that cannot be read as a date-time is shown as its own string.
        if (!ConvertFieldValue(value, FieldKind::DateTime, &converted) || converted.isNull())
            return value.toString();
        const QDateTime dt = converted.toDateTime();
        QString text = dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        // The time is added only when it is not midnight, so a plain date edits as "25.03.2011".
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + dt.time().toString(QStringLiteral("HH:mm:ss"));
        return text;
    }
    default:
        return FieldText(value, kind);
    }
}
