/*
 * Finds fields, reads and writes values of the current row, and moves the cursor over m_rows,
 * fetching more blocks from the reader when needed. Every move first goes through checkBrowseMode,
 * so an open edit is saved or dropped before the cursor leaves its row. beforeScroll runs before
 * each move and afterScroll, through scrolled, after it. Writes go to the edit copy only and need
 * Edit or Insert state. sortRows loads all rows and reorders them in memory.
 */
#include "core/dataset/DDSet.h"

#include "core/db/Statements.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>

// Fields ----------------------------------------------------------------------------------

TField *TDDSet::findField(const QString &name) const
{
    // Only the query is upper-cased, so field names must be held in upper case. While the set is
    // closed, declared fields in m_allFields are searched too.
    const QString upper = name.toUpper();
    for (TField *f : m_fields) {
        if (f->name() == upper)
            return f;
    }
    if (!isActive()) {
        for (const auto &f : m_allFields) {
            if (f->isDeclared() && f->name() == upper)
                return f.get();
        }
    }
    return nullptr;
}

TField *TDDSet::fieldByName(const QString &name) const
{
    if (TField *f = findField(name))
        return f;
    // Unlike findField, a missing name throws, naming the data set and the field.
    throw EException(QStringLiteral("%1: Alan bulunamadı: %2").arg(objectName(), name));
}

QVariant TDDSet::fieldValue(const TField &field) const
{
    // A closed set, a field with no column (index below 0) or no current row gives a null
    // QVariant.
    if (!isActive() || field.m_index < 0 || m_current < 0)
        return {};
    return rowValue(m_current, field.m_index);
}

QVariant TDDSet::fieldOldValue(const TField &field) const
{
    if (!isActive() || field.m_index < 0 || m_current < 0)
        return {};
    // While editing, the old value comes from the before image; otherwise it comes from the stored
    // row.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_oldRow.value(field.m_index);
    return m_rows.at(m_current).value(field.m_index);
}

void TDDSet::setFieldValue(const TField &field, const QVariant &value)
{
    if (field.m_index < 0)
        throw EException(QStringLiteral("%1: Alan bulunamadı: %2").arg(objectName(), field.name()));
    if (m_state != State::Edit && m_state != State::Insert)
        throw EException(
            QStringLiteral("%1: Kayıt düzenleme ya da ekleme durumunda değil").arg(objectName()));
    QVariant converted;
    // A value that cannot be converted to the field's kind throws and leaves the row untouched.
    if (!ConvertFieldValue(value, field.kind(), &converted))
        throw EException(QStringLiteral("Geçersiz değer; Alan: %1, Değer: %2")
                             .arg(field.name(), value.toString()));
    // m_modified and rowChanged follow every write, but onFieldChange runs only when the value
    // really differs by the field's kind.
    const bool changed = !SameFieldValue(m_editRow.at(field.m_index), converted, field.kind());
    m_editRow[field.m_index] = converted;
    m_modified = true;
    emit rowChanged(m_current);
    if (changed)
        onFieldChange.run(*this, const_cast<TField &>(field));
}

// Navigation ------------------------------------------------------------------------------

void TDDSet::scrolled()
{
    afterScroll.run(*this);
}

bool TDDSet::first()
{
    if (!isActive() || !checkBrowseMode())
        return false;
    beforeScroll.run(*this);
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    scrolled();
    return !m_rows.isEmpty();
}

bool TDDSet::next()
{
    if (!isActive() || !checkBrowseMode())
        return false;
    // Reaching the end of the loaded rows pulls the next block, and m_eof is set only if that adds
    // nothing.
    if (m_current + 1 >= m_rows.size())
        fetchBlock(m_nextBlock);
    if (m_current + 1 >= m_rows.size()) {
        m_eof = true;
        return false;
    }
    beforeScroll.run(*this);
    ++m_current;
    m_bof = false;
    m_eof = false;
    scrolled();
    return true;
}

bool TDDSet::prior()
{
    if (!isActive() || !checkBrowseMode())
        return false;
    // No fetch is needed here, because the cursor only steps back over rows already loaded.
    if (m_current <= 0) {
        m_bof = true;
        return false;
    }
    beforeScroll.run(*this);
    --m_current;
    m_bof = false;
    m_eof = false;
    scrolled();
    return true;
}

bool TDDSet::last()
{
    if (!isActive() || !checkBrowseMode())
        return false;
    // Loads every remaining row so that the true last row is reached; an empty set ends with
    // m_current at -1.
    fetchAll();
    beforeScroll.run(*this);
    m_current = static_cast<int>(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.isEmpty();
    scrolled();
    return !m_rows.isEmpty();
}

bool TDDSet::setCurrentRow(int row)
{
    if (!isActive() || row < 0)
        return false;
    // Staying on the same row returns before checkBrowseMode, so an open edit stays open.
    if (row == m_current)
        return true;
    if (!checkBrowseMode())
        return false;
    // Asks for at least m_nextBlock rows, or for enough to reach row. Example: 100 loaded,
    // m_nextBlock 50, row 180 asks for max(50, 81) = 81.
    while (row >= m_rows.size() && canFetchMore()) {
        if (!fetchBlock(qMax(m_nextBlock, row + 1 - static_cast<int>(m_rows.size()))))
            break;
    }
    if (row >= m_rows.size())
        return false;
    beforeScroll.run(*this);
    m_current = row;
    m_bof = m_eof = false;
    scrolled();
    return true;
}

int TDDSet::recordCount()
{
    fetchAll();
    return static_cast<int>(m_rows.size());
}

bool TDDSet::locate(const QString &fieldName, const QVariant &value)
{
    const TField *f = fieldByName(fieldName);
    // Scans the loaded rows and then fetches block by block; it returns false once fetchBlock
    // fails. A match moves there through setCurrentRow, which may save or drop an open edit.
    for (int row = 0;; ++row) {
        if (row >= m_rows.size() && !fetchBlock(m_nextBlock))
            return false;
        if (SameFieldValue(m_rows.at(row).at(f->m_index), value, f->kind()))
            return setCurrentRow(row);
    }
}

bool TDDSet::sortRows(const QString &fieldName, bool descending)
{
    const TField *f = findField(fieldName);
    if (!isActive() || !f || !f->isActive() || !checkBrowseMode())
        return false;
    fetchAll();
    const int column = f->index();
    const FieldKind kind = f->kind();
    // Text uses Turkish collation, case-insensitive and in numeric mode, so A2 sorts before A10.
    QCollator collator(QLocale(QLocale::Turkish, QLocale::Turkey));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    auto less = [&](const QVariant &a, const QVariant &b) {
        // Nulls come before every value in ascending order and after them in descending order.
        if (a.isNull() || b.isNull())
            return a.isNull() && !b.isNull();
        if (IsNumericKind(kind))
            return a.toDouble() < b.toDouble();
        if (kind == FieldKind::DateTime)
            return a.toDateTime() < b.toDateTime();
        return collator.compare(a.toString(), b.toString()) < 0;
    };
    QList<int> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorting indexes keeps each row's old position, and stable_sort keeps rows with equal values
    // in their loaded order.
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const QVariant &a = m_rows.at(x).at(column);
        const QVariant &b = m_rows.at(y).at(column);
        return descending ? less(b, a) : less(a, b);
    });
    emit aboutToReset();
    QList<QVariantList> sorted;
    sorted.reserve(m_rows.size());
    for (const int row : std::as_const(order))
        sorted.append(m_rows.at(row));
    m_rows = std::move(sorted);
    // order[k] is the old index of new row k, so indexOf(m_current) gives the current row's new
    // index.
    m_current = m_current < 0 ? m_current : static_cast<int>(order.indexOf(m_current));
    emit resetDone();
    scrolled();
    return true;
}
