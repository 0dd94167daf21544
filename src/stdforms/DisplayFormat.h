#pragma once

#include "core/NumberText.h"

#include <QString>
#include <QVariant>

// A column's display format as the forms write it: numbers with "#" (optional digit), "0"
// (required digit), "," (thousands) and "." (decimal point), such as "###,###.##" or
// "#,##0.00"; dates and times with "dd", "mm", "yyyy", "hh", "nn", "ss", such as "dd.mm.yyyy".
// Text before and after the placeholders is kept. Values are shown with the Turkish
// conventions: "1.234,5" and "25.03.2011".
class DisplayFormat
{
public:
    enum class Kind { None, Number, DateTime };

    DisplayFormat() = default;
    explicit DisplayFormat(const QString &format);

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::None; }
    const QString &text() const { return m_format; }

    // The value as the format shows it; a value of another kind (or NULL) gives its plain text.
    QString format(const QVariant &value) const;
    // A number as the format shows it; a format without required digits shows zero as "".
    QString formatNumber(double value) const;
    // A date format in Qt's letters ("dd.MM.yyyy HH:mm"); empty for other formats.
    const QString &qtDatePattern() const { return m_qtDateFormat; }

private:
    QString m_format;
    Kind m_kind = Kind::None;
    // numbers
    QString m_prefix;
    QString m_suffix;
    bool m_grouping = false;
    int m_minIntegerDigits = 0;
    int m_minDecimals = 0;
    int m_maxDecimals = 0;
    // dates: the format in Qt's letters
    QString m_qtDateFormat;
};
