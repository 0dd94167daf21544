/*
 * An in-memory ReportRows that the layout tests pass as header or detail rows: named columns of
 * given kinds, rows of QVariant values and a current row index. The index is used as given, and -1
 * is reported when there are no rows.
 */
#pragma once

#include "reports/ReportRows.h"

#include <QList>
#include <QVariantList>

// Rows held in memory, for the engine's tests: named columns of given kinds.
class TableRows : public ReportRows
{
public:
    struct Column
    {
        QString name;
        FieldKind kind;
    };

    TableRows(QList<Column> columns, QList<QVariantList> rows, int current = 0)
        : m_columns(std::move(columns))
        , m_rows(std::move(rows))
        , m_current(current)
    {
    }

    int fieldCount() const override { return int(m_columns.size()); }
    QString fieldName(int field) const override { return m_columns.at(field).name; }
    FieldKind fieldKind(int field) const override { return m_columns.at(field).kind; }
    int currentRow() const override { return m_rows.isEmpty() ? -1 : m_current; }
    bool hasRow(int row) override { return row >= 0 && row < m_rows.size(); }
    // The row must exist, because at() is not range-checked, while a field past the end of a short
    // row yields an invalid QVariant.
    QVariant value(int row, int field) const override { return m_rows.at(row).value(field); }

private:
    QList<Column> m_columns;
    QList<QVariantList> m_rows;
    int m_current;
};
