#pragma once

#include "core/Money.h"
#include "core/dataset/DataSetField.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

// A value inside a report: numbers are exact decimals (sums add up to the cent), dates keep
// their time of day.
struct ReportValue
{
    enum class Kind { Null, Number, Text, DateTime };
    Kind kind = Kind::Null;
    Decimal number;
    QString text;
    QDateTime dateTime;

    static ReportValue ofNumber(const Decimal &number);
    static ReportValue ofText(const QString &text);
    static ReportValue ofDateTime(const QDateTime &dateTime);
    // A data set value read as the field's kind says (SQLite's date texts become dates).
    static ReportValue ofField(const QVariant &value, FieldKind kind);

    bool isNull() const { return kind == Kind::Null; }
    // The value as a number: texts are read as decimals, anything else counts 0.
    Decimal toNumber() const;
};

// How a value shows inside a text object: "%2.2f" (2 decimals), "%2.2n" or "#,##0.00" (with
// thousands marks), "###,###.##" (up to 2 decimals, at least as many as there are "0"s), and
// date and time patterns in the desktop's letters ("dd.mm.yyyy", "hh:nn", "HH:MM" - an "m"
// after an hour means minutes), and switches "Evet;Hayır" (the first text for a number other
// than 0, the second for 0). Turkish marks: "." between thousands, "," before decimals.
struct ValueFormat
{
    enum class Kind { None, Number, DateTime, Switch };
    Kind kind = Kind::None;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool grouping = false;
    QString datePattern; // Qt's letters
    QString onText;
    QString offText;

    static ValueFormat parse(const QString &format);
};

// The text of a value: formatted when the format fits its kind; otherwise numbers in Turkish
// without grouping and with the decimals they need, dates as "dd.MM.yyyy" (with the time when
// it is not midnight).
QString ReportValueText(const ReportValue &value, const ValueFormat &format);
