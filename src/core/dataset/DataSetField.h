#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>

class TDDSet;

// The kinds of field a data set knows; they decide conversions, zero defaults, numbering and
// the column types AlterTable adds.
enum class FieldKind {
    String,
    Memo,
    Blob,
    SmallInt,
    Integer,
    AutoInc, // numbered by the database
    LargeInt,
    Float,
    Money,
    Boolean,
    DateTime,
    Unknown
};

FieldKind FieldKindOf(const QMetaType &type);
bool IsNumericKind(FieldKind kind); // numbers and switches
bool IsBlobKind(FieldKind kind);    // memo and binary

// A value as the desktop shows it: Turkish decimals without grouping, "dd.MM.yyyy" dates with
// " HH:mm:ss" when the time is not midnight, "True" / "False", empty for NULL.
QString FieldText(const QVariant &value, FieldKind kind);
// The value converted to the kind's own type (NULL stays NULL); false when it does not convert.
bool ConvertFieldValue(const QVariant &value, FieldKind kind, QVariant *converted);
// Equal as field values: both NULL, or equal after conversion to the kind (dates by their
// calendar date and clock time).
bool SameFieldValue(const QVariant &a, const QVariant &b, FieldKind kind);

// One column of a data set. Fields live as long as their data set; after a re-opening the same
// object stands for the column of the same name.
class TField
{
public:
    const QString &name() const { return m_name; } // upper case
    FieldKind kind() const { return m_kind; }
    int size() const { return m_size; }
    int index() const { return m_index; }
    bool isActive() const { return m_index >= 0; }
    bool isIdentity() const { return m_kind == FieldKind::AutoInc; }
    bool isNumeric() const { return IsNumericKind(m_kind); }
    // Declared before opening (a persistent field).
    bool isDeclared() const { return m_declared; }
    // Computed as rows are read, never read from nor written to the database.
    bool isCalculated() const { return m_calculated; }

    QString displayLabel; // the column caption; the name when empty
    bool visible = true;
    bool readOnly = false; // grids do not offer it for typing (a looked-up or computed value)

    QVariant value() const;
    QVariant oldValue() const;
    bool isNull() const;
    QString asString() const;
    int asInteger() const;
    qlonglong asLargeInt() const;
    double asFloat() const;
    bool asBoolean() const;
    QDateTime asDateTime() const;

    // Only while the data set edits or inserts; a value that does not convert to the field's
    // kind raises EException.
    void setValue(const QVariant &value);
    void clear();

private:
    friend class TDDSet;
    TField(TDDSet *dataSet, const QString &name, FieldKind kind, int size, bool declared);

    TDDSet *m_dataSet;
    QString m_name;
    FieldKind m_kind;
    int m_size;
    bool m_declared;
    bool m_calculated = false;
    int m_index = -1;
};
