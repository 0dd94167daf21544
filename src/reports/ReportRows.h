#pragma once

#include "core/Money.h"
#include "core/dataset/DataSetField.h"

#include <QPointer>
#include <QString>
#include <QVariant>

class TDDSet;

// What reports and exports read from a data set: its fields and its rows by number. Reading
// rows this way never moves the data set's current record, so the grids over it stay where
// the user left them.
class ReportRows
{
public:
    virtual ~ReportRows() = default;
    virtual int fieldCount() const = 0;
    virtual QString fieldName(int field) const = 0; // upper case
    virtual FieldKind fieldKind(int field) const = 0;
    virtual bool fieldVisible(int field) const { return true; }
    // The row header lines read; -1 when there is none.
    virtual int currentRow() const = 0;
    // Whether `row` exists; reads further rows as needed (a read error raises EException).
    virtual bool hasRow(int row) = 0;
    virtual QVariant value(int row, int field) const = 0;

    // The field of that name (without regard to case); -1 when there is none.
    int fieldIndex(const QString &name) const;
};

// The rows of a TDDSet (which may close or go away: it then has no fields and no rows).
class DataSetRows : public ReportRows
{
public:
    explicit DataSetRows(TDDSet *dataSet);
    TDDSet *dataSet() const;

    int fieldCount() const override;
    QString fieldName(int field) const override;
    FieldKind fieldKind(int field) const override;
    bool fieldVisible(int field) const override;
    int currentRow() const override;
    bool hasRow(int row) override;
    QVariant value(int row, int field) const override;

private:
    QPointer<TDDSet> m_set;
};

// Field kinds that count as numbers in report lines and sums.
bool IsReportNumberKind(FieldKind kind);
// The exact number a value holds (texts with "." or "," decimals); 0 for what is not a number.
Decimal ReportNumber(const QVariant &value);
// Passwords never leave the program in reports or exports: their columns (IsSecretColumn of
// core/Secrets.h) are left out, and DataSetRows gives no value for a password setting.
