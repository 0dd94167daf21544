/*
 * Shows a data set's model through declared grid columns and writes typed cells back into the data
 * set. The proxy sits over a DataSetModel it owns and passes every row and column through
 * unchanged; only the roles change. Each model column is matched once to its declaration by
 * upper-cased field name in map(), and that mapping is cached until setColumns() or a source reset
 * calls forget(). data(), headerData() and flags() all look up the declaration through
 * columnSpec(). setData() converts text by the field's kind and hands the value to writeCell(),
 * which moves the data set to the row and edits it without posting.
 */
#include "stdforms/ui/DataGridModel.h"

#include "core/dataset/CatchStop.h"
#include "core/dataset/DDSet.h"
#include "core/dataset/DataSetModel.h"
#include "core/db/Statements.h"
#include "stdforms/FieldInput.h"

namespace {

// Rows whose looked-up texts a server list reads at once: a screenful on a tall screen.
constexpr int kPrefetchRows = 50;

} // namespace

// The DataSetModel is a child of the proxy, so it is deleted with it; its failures are passed on
// as this model's failed signal.
DataGridModel::DataGridModel(TDDSet *dataSet, QObject *parent)
    : QIdentityProxyModel(parent)
    , m_dataSet(dataSet)
    , m_source(new DataSetModel(dataSet, this))
{
    setSourceModel(m_source);
    // Fields change only when the data set opens again: the mapping is made anew afterwards.
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this, [this] { forget(); });
    connect(m_source, &DataSetModel::failed, this, &DataGridModel::failed);
}

// Const because map() is reached from const readers; clearing the flag makes the next columnSpec()
// build the mapping again.
void DataGridModel::forget() const
{
    m_mapped = false;
    m_specOfColumn.clear();
}

// For each model column, takes the first declaration whose field equals the data set field's name
// exactly. Declarations were upper-cased in setColumns, so a data set field named "FORMADI" at
// column 2 matched by a declaration written "formadi" at index 0 gives m_specOfColumn[2] = 0,
// while a second "FORMADI" declaration is never used.
void DataGridModel::map() const
{
    if (m_mapped)
        return;
    m_mapped = true;
    const int count = m_source->columnCount();
    m_specOfColumn.fill(-1, count);
    // Without a data set every column stays undeclared, and because m_mapped is already set this
    // is not retried until forget().
    if (!m_dataSet)
        return;
    for (int c = 0; c < count; ++c) {
        const QString &name = m_dataSet->field(c)->name();
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns.at(i).field == name) {
                m_specOfColumn[c] = i;
                break;
            }
        }
    }
}

void DataGridModel::setColumns(const QList<GridColumn> &columns)
{
    // A model reset makes attached views ask again for captions, flags and cell data under the new
    // declarations.
    beginResetModel();
    m_columns = columns;
    m_formats.clear();
    for (GridColumn &c : m_columns) {
        c.field = c.field.toUpper();
        // m_formats is built in step with m_columns, so a declaration's index also picks its
        // DisplayFormat.
        m_formats.append(DisplayFormat(c.displayFormat));
    }
    forget();
    endResetModel();
}

const GridColumn *DataGridModel::columnSpec(int column) const
{
    map();
    // value() with a default turns a column outside the mapping into -1, so an out-of-range column
    // reads as undeclared.
    const int columnDef = m_specOfColumn.value(column, -1);
    return columnDef < 0 ? nullptr : &m_columns.at(columnDef);
}

int DataGridModel::columnOf(const QString &field) const
{
    // The field's index is returned as the model column because the identity proxy keeps the data
    // set's field order.
    if (!m_dataSet || !m_dataSet->isActive())
        return -1;
    const TField *f = m_dataSet->findField(field);
    return f && f->isActive() ? f->index() : -1;
}

void DataGridModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    // Every cell is announced as changed so views ask again for flags and data under the new
    // setting; an empty model emits nothing.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void DataGridModel::setRowColorHook(RowColorHook hook)
{
    m_rowColor = std::move(hook);
}

void DataGridModel::setRowFont(const QFont &font)
{
    m_rowFont = font;
    // Until a font is set, FontRole returns nothing and the view's own font applies.
    m_hasRowFont = true;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::FontRole});
}

QVariant DataGridModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const GridColumn *columnDef = columnSpec(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        // Undeclared columns fall through to the source's own display text at the end.
        if (!columnDef)
            break;
        const QVariant value = QIdentityProxyModel::data(index, Qt::EditRole);
        switch (columnDef->kind) {
        case GridColumn::Kind::Check:
            return {};
        case GridColumn::Kind::Lookup:
            // A lookup column without a list shows an empty text. A key the list does not know yet
            // triggers a read of the keys from this row on before textOf() is asked.
            if (!columnDef->lookup)
                return QString();
            if (!columnDef->lookup->knows(value))
                prefetchTexts(*columnDef->lookup, index);
            return columnDef->lookup->textOf(value);
        case GridColumn::Kind::Plain:
            // m_specOfColumn is already filled here, because columnSpec() ran map() at the top of
            // data().
            if (!columnDef->displayFormat.isEmpty())
                return m_formats.at(m_specOfColumn.at(index.column())).format(value);
            break;
        }
        break;
    }
    case Qt::CheckStateRole: {
        if (!columnDef || columnDef->kind != GridColumn::Kind::Check)
            return {};
        const QVariant value = QIdentityProxyModel::data(index, Qt::EditRole);
        // A bool value is used as it is; otherwise the box is on only for a non-null value equal
        // to checkedValue, so with checkedValue 1 a value of 1 shows Checked and 0 or null shows
        // Unchecked.
        const bool on = value.metaType().id() == QMetaType::Bool
                            ? value.toBool()
                            : !value.isNull() && value.toInt() == columnDef->checkedValue;
        return on ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::TextAlignmentRole:
        if (columnDef && columnDef->alignment)
            return QVariant::fromValue(columnDef->alignment | Qt::AlignVCenter);
        if (columnDef && columnDef->kind == GridColumn::Kind::Lookup)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        break;
    case Qt::FontRole:
        if (m_hasRowFont)
            return m_rowFont;
        return {};
    case Qt::BackgroundRole:
        // The hook is asked for each cell, by row only; an invalid colour leaves the background to
        // the view.
        if (m_rowColor) {
            const QColor color = m_rowColor(index.row());
            if (color.isValid())
                return color;
        }
        return {};
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}

void DataGridModel::setShownCaption(const QString &field, const QString &caption)
{
    // Captions are keyed by upper-cased field name; setting the same caption again changes nothing
    // and emits nothing.
    const QString name = field.toUpper();
    if (m_shownCaptions.value(name) == caption)
        return;
    if (caption.isEmpty())
        m_shownCaptions.remove(name);
    else
        m_shownCaptions.insert(name, caption);
    const int column = columnOf(name);
    // The header is told only when the open data set has the field; otherwise the caption is only
    // kept for later.
    if (column >= 0)
        emit headerDataChanged(Qt::Horizontal, column, column);
}

QString DataGridModel::designedCaption(int section) const
{
    // Shown captions are ignored here: the declared caption wins, else the source's header text.
    if (const GridColumn *columnDef = columnSpec(section);
        columnDef && !columnDef->caption.isEmpty())
        return columnDef->caption;
    return QIdentityProxyModel::headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // For horizontal display text the order is: shown caption, then declared caption, then the
    // source's header.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (!m_shownCaptions.isEmpty() && m_dataSet && section >= 0
            && section < m_dataSet->fieldCount()) {
            const QString shown = m_shownCaptions.value(m_dataSet->field(section)->name());
            if (!shown.isEmpty())
                return shown;
        }
        if (const GridColumn *columnDef = columnSpec(section);
            columnDef && !columnDef->caption.isEmpty())
            return columnDef->caption;
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (!index.isValid())
        return f;
    const GridColumn *columnDef = columnSpec(index.column());
    // A cell is writable only when the grid is editable and the source allows editing. Check
    // columns are then toggled through the check box rather than typed into, and lookup columns
    // are never typed into.
    const bool writable = m_editable && f.testFlag(Qt::ItemIsEditable);
    f &= ~Qt::ItemIsEditable;
    if (!writable)
        return f;
    if (columnDef && columnDef->kind == GridColumn::Kind::Check)
        return f | Qt::ItemIsUserCheckable;
    if (columnDef && columnDef->kind == GridColumn::Kind::Lookup)
        return f;
    return f | Qt::ItemIsEditable;
}

bool DataGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !m_dataSet)
        return false;
    const Qt::ItemFlags f = flags(index);
    const GridColumn *columnDef = columnSpec(index.column());
    // A toggled check box writes the declaration's checkedValue when on and 0 when off.
    if (role == Qt::CheckStateRole && f.testFlag(Qt::ItemIsUserCheckable) && columnDef) {
        const bool on = value.toInt() == Qt::Checked;
        return writeCell(index, on ? QVariant(columnDef->checkedValue) : QVariant(0));
    }
    if (role != Qt::EditRole || !f.testFlag(Qt::ItemIsEditable))
        return false;
    const TField *field = m_dataSet->field(index.column());
    QVariant converted = value;
    // Only text is converted by the field's kind; when that fails the hint for the kind is
    // reported and nothing is written. Other values go through unchanged.
    if (value.metaType().id() == QMetaType::QString
        && !FieldValueFromText(value.toString(), field->kind(), &converted)) {
        emit failed(FieldInputHint(field->kind()));
        return false;
    }
    return writeCell(index, converted);
}

void DataGridModel::prefetchTexts(LookupList &lookup, const QModelIndex &index) const
{
    // The rows on screen ask one after another: their keys are read together.
    QVariantList keys;
    // The range is capped by the row count: asked at row 30 of 60 rows, keys of rows 30 to 59 are
    // read, 30 in all.
    const int last = qMin(rowCount(), index.row() + kPrefetchRows);
    for (int row = index.row(); row < last; ++row)
        keys.append(QIdentityProxyModel::data(this->index(row, index.column()), Qt::EditRole));
    lookup.prefetch(keys);
}

bool DataGridModel::writeCell(const QModelIndex &index, const QVariant &value)
{
    // Only moves to the row, starts the edit and sets the field: posting the record is left to
    // whoever owns the data set.
    TDDSet &ds = *m_dataSet;
    bool written = false;
    QString error;
    // Moving to the row, starting the edit and the value itself may each be refused by a hook.
    const bool ran = CatchStop(
        [&] {
            if (!ds.setCurrentRow(index.row())) {
                // A row that cannot be reached gives an error text only when the data set records
                // a failure; otherwise nothing is reported.
                error = ds.lastError().failed() ? ds.lastError().text : QString();
                return;
            }
            if (!ds.edit())
                return;
            ds.field(index.column())->setValue(value);
            written = true;
        },
        &error);
    // The user is told only when a text exists, so a hook that refused silently stays silent; the
    // result is whether the value reached the field.
    if ((!ran || !written) && !error.isEmpty())
        emit failed(error);
    return written;
}
