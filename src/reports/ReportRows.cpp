/*
 * Reads a TDDSet's fields and rows by row number for reports and exports, and turns values into
 * exact numbers. fieldCount, currentRow and hasRow check through the QPointer that the set still
 * exists and is open. fieldName, fieldKind, fieldVisible and value use the set directly, so
 * callers rely on fieldCount and hasRow first. hasRow loads further blocks until the asked row is
 * in memory.
 */
#include "reports/ReportRows.h"

#include "core/Secrets.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"

// Linear search through the virtual fieldCount, so a closed set gives -1; with duplicate names the
// first match wins.
int ReportRows::fieldIndex(const QString &name) const
{
    for (int i = 0; i < fieldCount(); ++i) {
        if (fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

DataSetRows::DataSetRows(TDDSet *dataSet)
    : m_set(dataSet)
{
}

TDDSet *DataSetRows::dataSet() const
{
    return m_set.data();
}

int DataSetRows::fieldCount() const
{
    return m_set && m_set->isActive() ? m_set->fieldCount() : 0;
}

QString DataSetRows::fieldName(int field) const
{
    return m_set->field(field)->name();
}

FieldKind DataSetRows::fieldKind(int field) const
{
    return m_set->field(field)->kind();
}

bool DataSetRows::fieldVisible(int field) const
{
    return m_set->field(field)->visible;
}

int DataSetRows::currentRow() const
{
    // -1 for a closed, missing or empty set.
    return m_set && m_set->isActive() && !m_set->isEmpty() ? m_set->currentRow() : -1;
}

bool DataSetRows::hasRow(int row)
{
    if (!m_set || !m_set->isActive() || row < 0)
        return false;
    // Fetches blocks of maxBlockRows until the row is loaded or nothing remains. Example: 150 rows
    // loaded, block 100, row 320: loads 250, then 350, and stops. A fetch that brings no rows
    // while more remain raises the set's error.
    while (row >= m_set->loadedRowCount() && m_set->canFetchMore()) {
        // A list cut short by a read error must not pass for the whole list.
        if (m_set->fetchMore(m_set->maxBlockRows) == 0)
            throw EException(m_set->lastError().text);
    }
    // With nothing more to fetch, a read that ended early raises rather than answering false.
    if (row >= m_set->loadedRowCount() && m_set->readCutShort())
        throw EException(m_set->lastError().text);
    return row < m_set->loadedRowCount();
}

QVariant DataSetRows::value(int row, int field) const
{
    // The value of a password setting (a CONFIG row) is left out like a password column.
    const QString &name = m_set->field(field)->name();
    // For the value column of a settings row, the same row's KEYNAME decides; a password setting
    // gives an empty QVariant.
    if (IsSettingValueColumn(name)) {
        const TField *key = m_set->findField(QStringLiteral("KEYNAME"));
        if (key && IsPasswordSetting(m_set->rowValue(row, key->index()).toString()))
            return {};
    }
    return m_set->rowValue(row, field);
}

bool IsReportNumberKind(FieldKind kind)
{
    switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
    case FieldKind::Float:
    case FieldKind::Money:
        return true;
    default:
        return false;
    }
}

// Null or invalid gives the default Decimal. Texts are trimmed, then parsed; integer types convert
// exactly; a bool gives 1 or 0; anything else goes through double, so 2.5 gives 2.5 and an
// unconvertible value gives the default.
Decimal ReportNumber(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return Decimal::fromText(value.toString().trimmed());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return Decimal::fromInteger(value.toLongLong());
    case QMetaType::Bool:
        return Decimal::fromInteger(value.toBool() ? 1 : 0);
    default: {
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? Decimal::fromDouble(number) : Decimal();
    }
    }
}
