/*
 * Shows a TDDSet in a QTableView through a DataGridModel, with a filter row in the header, a
 * footer of server-side totals, saved column layouts and sorting. setDataSet builds the model and
 * registers callbacks on the dataset: a scroll moves the view's current row, a post or delete
 * refreshes the footer, and an open drops an in-memory sort mark. Moving the view's current row
 * moves the dataset's row in turn, and m_following stops the two directions from feeding each
 * other. Column layout runs in layers: declared columns, then any saved layout, while
 * m_laidOutFields and m_headerState keep the user's arrangement across model resets.
 */
#include "stdforms/ui/DataGrid.h"

#include "core/dataset/CatchStop.h"
#include "core/dataset/DDSet.h"
#include "core/dataset/DataSetModel.h"
#include "core/settings/StartupSettings.h"
#include "stdforms/DisplayFormat.h"
#include "stdforms/FieldInput.h"
#include "stdforms/ui/DataGridModel.h"
#include "stdforms/ui/GridFilterRow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

// The footer row under the grid: one cell under each column, aligned with the header.
class DataGridFooter : public QWidget
{
public:
    // Parented to the grid so it draws over the grid's area; updateGeometries sets its position
    // and size under the viewport.
    explicit DataGridFooter(DataGrid *grid)
        : QWidget(grid)
        , m_grid(grid)
    {
        setObjectName(QStringLiteral("GridFooter"));
        setAutoFillBackground(true);
    }

    // Keyed by field name. paintEvent looks texts up by the dataset's field name, and footerText
    // looks them up by the upper-cased name.
    QHash<QString, QString> texts; // field -> text

    // Font height plus 8 px of padding: a 16 px font gives 24 px. updateGeometries reserves this
    // height as the viewport's bottom margin.
    int heightHint() const { return fontMetrics().height() + 8; }

protected:
    // Each visible section gets a cell at the header's current viewport position, so the footer
    // follows horizontal scrolling, resizing and moving; the grid calls update() on those events.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QPalette &pal = palette();
        painter.fillRect(rect(), pal.color(QPalette::Button));
        painter.setPen(pal.color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        QHeaderView *header = m_grid->horizontalHeader();
        // The footer's left edge sits under the vertical header when that header is shown, so
        // section positions are shifted right by its width.
        const int offset
            = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
        QFont bold = font();
        bold.setBold(true);
        painter.setFont(bold);
        for (int logical = 0; logical < header->count(); ++logical) {
            if (header->isSectionHidden(logical))
                continue;
            // A logical column is taken to be the dataset field with the same index; a section
            // past the field count gets an empty name and so draws no text.
            const QString field = m_grid->dataSet() && logical < m_grid->dataSet()->fieldCount()
                                      ? m_grid->dataSet()->field(logical)->name()
                                      : QString();
            const QString text = texts.value(field);
            const int x = header->sectionViewportPosition(logical) + offset;
            // Starts at y = 1, under the separator line drawn along the top.
            const QRect cell(x, 1, header->sectionSize(logical), height() - 1);
            painter.setPen(pal.color(QPalette::Mid));
            // The right-hand separator is drawn even for empty cells, so the column lines run
            // along the whole footer.
            painter.drawLine(cell.right(), 2, cell.right(), height() - 3);
            if (text.isEmpty())
                continue;
            painter.setPen(pal.color(QPalette::ButtonText));
            // Right-aligned, inset 4 px on the left and 5 px on the right of the cell.
            painter.drawText(cell.adjusted(4, 0, -5, 0), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    DataGrid *m_grid;
};

namespace {

// Cells are typed as text: numbers and dates the Turkish way, converted by the model.
class DataGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every column gets the same frameless QLineEdit, whatever its kind; turning the typed text
    // into a value is left to the model's setData.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        auto *edit = new QLineEdit(parent);
        edit->setFrame(false);
        return edit;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // qobject_cast gives null for any other model, and the field kind then falls back to
        // String.
        auto *grid = qobject_cast<const DataGridModel *>(index.model());
        const TDDSet *ds = grid ? grid->dataSet() : nullptr;
        const FieldKind kind = ds && index.column() < ds->fieldCount()
                                   ? ds->field(index.column())->kind()
                                   : FieldKind::String;
        // FieldEditText turns the edit-role value into text according to the field kind.
        static_cast<QLineEdit *>(editor)->setText(FieldEditText(index.data(Qt::EditRole), kind));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // Passes the raw text; the model parses it and reports failures.
        model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
    }
};

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
    , m_header(new GridFilterHeader(this))
    , m_footer(new DataGridFooter(this))
{
    setObjectName(QStringLiteral("DBG"));
    setHorizontalHeader(m_header);
    // Text typed in a filter cell is passed on unchanged as filterChanged.
    connect(m_header, &GridFilterHeader::cellEdited, this, &DataGrid::filterChanged);
    // Leaving the filter row downwards moves focus to the rows. With no current cell, row 0 is
    // chosen at the first visual column; qMax turns -1 (no sections) into column 0.
    connect(m_header, &GridFilterHeader::leaveDown, this, [this] {
        setFocus(Qt::OtherFocusReason);
        if (!currentIndex().isValid() && m_model && m_model->rowCount() > 0)
            setCurrentIndex(m_model->index(0, qMax(horizontalHeader()->logicalIndex(0), 0)));
    });
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Double-click is not an edit trigger, so mouseDoubleClickEvent can treat a double-click on a
    // read-only cell as row activation.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                    | QAbstractItemView::SelectedClicked);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setItemDelegate(new DataGridDelegate(this));
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed row heights: the view never measures rows, so a list of any length stays quick.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    // setRowFont also sets the fixed row height from the font.
    setRowFont(ConfiguredRowFont(font()));
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setStretchLastSection(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    // Footer cells are placed from header positions, so any resize or move of a section must
    // repaint them.
    auto repaintFooter = [this] { m_footer->update(); };
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, repaintFooter);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, repaintFooter);
    // Stays hidden until setFooterVisible(true); isFooterVisible reads this state.
    m_footer->hide();
}

// The four dataset callbacks capture this, so they are removed before the grid goes away.
DataGrid::~DataGrid()
{
    unhook();
}

// Removes the registered callbacks by the ids add() returned. Runs before a dataset is swapped and
// on destruction; ids are reset to 0 afterwards.
void DataGrid::unhook()
{
    if (m_dataSet) {
        m_dataSet->afterScroll.remove(m_scrollHook);
        m_dataSet->afterPost.remove(m_postHook);
        m_dataSet->afterDelete.remove(m_deleteHook);
        m_dataSet->afterOpen.remove(m_openHook);
    }
    m_scrollHook = m_postHook = m_deleteHook = m_openHook = 0;
}

// Order matters here. Declared columns are read before the old model is replaced, because they
// live in it (or in m_pendingColumns). The new model is set on the view before the old one is
// deleted. A null dataset leaves the grid with no model.
void DataGrid::setDataSet(TDDSet *dataSet)
{
    unhook();
    QList<GridColumn> declared = columns();
    DataGridModel *old = m_model;
    m_dataSet = dataSet;
    m_model = dataSet ? new DataGridModel(dataSet, this) : nullptr;
    // Cleared so the first layoutColumns with the new model does a full layout and does not
    // restore stale header state.
    m_laidOutFields.clear();
    setModel(m_model);
    delete old;
    if (!m_model)
        return;
    m_model->setColumns(declared);
    // A fresh model starts without caption overrides, so the ones kept on the grid are applied
    // again.
    for (auto it = m_shownCaptions.cbegin(); it != m_shownCaptions.cend(); ++it)
        m_model->setShownCaption(it.key(), it.value());
    m_model->setRowFont(m_rowFont);
    // The lambda reads m_rowColor on every call, so a later setRowColorHook takes effect without
    // touching the model; with no hook, an invalid QColor is returned.
    m_model->setRowColorHook(
        [this](int row) { return m_rowColor ? m_rowColor(*this, row) : QColor(); });
    connect(m_model, &DataGridModel::failed, this, &DataGrid::failed);
    // A reset clears the header's sections: the layout the user made is kept across it.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // (closing resets to no columns; the state of the columns is the one to keep)
        if (!m_laidOutFields.isEmpty() && horizontalHeader()->count() > 0)
            m_headerState = horizontalHeader()->saveState();
    });
    // After a reset, layoutColumns either restores the saved header state (same fields) or lays
    // out afresh. The footer refresh is queued so it runs after the reset has been fully handled.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        layoutColumns();
        followDataSet();
        if (isFooterVisible())
            QTimer::singleShot(0, this, &DataGrid::refreshFooter);
    });
    // Moving the dataset's current row moves the grid's current row.
    m_scrollHook = dataSet->afterScroll.add([this](TDDSet &) { followDataSet(); });
    auto changed = [this](TDDSet &) {
        if (isFooterVisible())
            refreshFooter();
    };
    // A posted or deleted row can change the totals, so the footer is recomputed when shown.
    m_postHook = dataSet->afterPost.add(changed);
    m_deleteHook = dataSet->afterDelete.add(changed);
    // Rows sorted in memory come back in the list's own order when it is read again.
    m_openHook = dataSet->afterOpen.add([this](TDDSet &) {
        // Only an in-memory sort mark is dropped; a sort done through the ORDER of the SELECT
        // survives a reopen.
        if (!m_sortInMemory || m_sortField.isEmpty())
            return;
        m_sortField.clear();
        horizontalHeader()->setSortIndicatorShown(false);
    });
    // Lays out at once in case the dataset is already open; otherwise the reset on open does it.
    layoutColumns();
    followDataSet();
}

// Without a model the columns wait in m_pendingColumns until setDataSet hands them to the new
// model through columns(). Clearing m_laidOutFields forces a full layout.
void DataGrid::setColumns(const QList<GridColumn> &columns)
{
    m_laidOutFields.clear();
    if (m_model)
        m_model->setColumns(columns);
    else
        m_pendingColumns = columns;
    layoutColumns();
}

// Rebuilds and re-applies the whole list, so each addition triggers a full column layout.
void DataGrid::addColumn(const GridColumn &column)
{
    QList<GridColumn> all = columns();
    all.append(column);
    setColumns(all);
}

QList<GridColumn> DataGrid::columns() const
{
    return m_model ? m_model->columns() : m_pendingColumns;
}

int DataGrid::columnOf(const QString &field) const
{
    return m_model ? m_model->columnOf(field) : -1;
}

// Captions are stored under the upper-cased field so setDataSet can replay them on a new model; an
// empty caption removes the override.
void DataGrid::setShownCaption(const QString &field, const QString &caption)
{
    if (caption.isEmpty())
        m_shownCaptions.remove(field.toUpper());
    else
        m_shownCaptions.insert(field.toUpper(), caption);
    if (m_model)
        m_model->setShownCaption(field, caption);
}

// With an open dataset, pairs come in visual order with hidden sections skipped. Otherwise the
// visible declared columns are listed upper-cased, e.g. field "name" without a caption gives
// ("NAME", "NAME").
QList<std::pair<QString, QString>> DataGrid::designedCaptions() const
{
    QList<std::pair<QString, QString>> out;
    if (m_model && m_dataSet && m_dataSet->isActive()) {
        const QHeaderView *header = horizontalHeader();
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (column < 0 || column >= m_dataSet->fieldCount() || header->isSectionHidden(column))
                continue;
            out.append({m_dataSet->field(column)->name(), m_model->designedCaption(column)});
        }
        return out;
    }
    for (const GridColumn &column : columns()) {
        if (column.visible)
            out.append({column.field.toUpper(),
                        column.caption.isEmpty() ? column.field.toUpper() : column.caption});
    }
    return out;
}

// Rows are bold if either startup flag is set; the point size changes only when resizing is
// enabled and the size is positive.
QFont ConfiguredRowFont(const QFont &base)
{
    QFont font = base;
    font.setBold(Startup.gridRowsBold || Startup.gridContentBold);
    if (Startup.gridFontSizeChanges && Startup.gridFontSize > 0)
        font.setPointSize(Startup.gridFontSize);
    return font;
}

void DataGrid::setRowFont(const QFont &font)
{
    m_rowFont = font;
    // Fixed row height of font height plus 8 px, the same padding the footer uses.
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 8);
    if (m_model)
        m_model->setRowFont(font);
    viewport()->update();
}

void DataGrid::setEditable(bool editable)
{
    m_editable = editable;
    if (m_model)
        m_model->setEditable(editable);
}

bool DataGrid::isEditable() const
{
    return m_editable;
}

// Stretch mode ignores section widths. Turning it off clears m_laidOutFields so layoutColumns
// measures widths again.
void DataGrid::setFitColumnsToWidth(bool fit)
{
    m_fitColumns = fit;
    horizontalHeader()->setSectionResizeMode(fit ? QHeaderView::Stretch : QHeaderView::Interactive);
    if (!fit)
        m_laidOutFields.clear();
    layoutColumns();
}

void DataGrid::setRowColorHook(RowColorHook hook)
{
    m_rowColor = std::move(hook);
    viewport()->update();
}

// Gives a null QVariant when the dataset is closed, the field is unknown or the field is inactive.
QVariant DataGrid::rowValue(int row, const QString &field) const
{
    if (!m_dataSet || !m_dataSet->isActive())
        return {};
    const TField *f = m_dataSet->findField(field);
    return f && f->isActive() ? m_dataSet->rowValue(row, f->index()) : QVariant();
}

// Order of precedence: a declared width is used as is; a check column gets at least 40; date and
// boolean fields get fixed minimums. Other fields are measured on sample rows and type minimums,
// then clamped to 40..320. The caption sets the floor, with 24 px of padding.
int DataGrid::defaultWidth(int column) const
{
    const TField *field = m_dataSet->field(column);
    const GridColumn *columnDef = m_model->columnSpec(column);
    if (columnDef && columnDef->width > 0)
        return columnDef->width;
    const QFontMetrics fm(m_rowFont);
    const QString caption = m_model->headerData(column, Qt::Horizontal).toString();
    int width = horizontalHeader()->fontMetrics().horizontalAdvance(caption) + 24;
    if (columnDef && columnDef->kind == GridColumn::Kind::Check)
        return qMax(width, 40);
    switch (field->kind()) {
    case FieldKind::DateTime:
        return qMax(width, fm.horizontalAdvance(QStringLiteral("00.00.0000")) + 16);
    case FieldKind::Boolean:
        return qMax(width, 50);
    default:
        break;
    }
    // Measured on the rows read so far (a screenful at most).
    const int rows = qMin(m_model->rowCount(), 40);
    for (int row = 0; row < rows; ++row)
        width
            = qMax(width, fm.horizontalAdvance(m_model->index(row, column).data().toString()) + 16);
    // A string of declared size 50 with an average character width of 7 gets at least min(50, 24)
    // × 7 = 168 px; a string of unknown size gets 12 characters.
    if (field->kind() == FieldKind::String)
        width = qMax(width, field->size() > 0 ? qMin(field->size(), 24) * fm.averageCharWidth()
                                              : 12 * fm.averageCharWidth());
    else if (field->isNumeric())
        width = qMax(width, fm.horizontalAdvance(QStringLiteral("000.000,00")) + 16);
    // A measured 500 px becomes 320, and 30 px becomes 40.
    return qBound(40, width, 320);
}

// Does nothing until the model exists and the dataset is open, since sections come from the
// dataset's fields. The header's filter-cell placement is held, and the scope guard releases it on
// every return path, including the early one.
void DataGrid::layoutColumns()
{
    if (!m_model || !m_dataSet || !m_dataSet->isActive())
        return;
    QStringList fields;
    for (int c = 0; c < m_dataSet->fieldCount(); ++c)
        fields.append(m_dataSet->field(c)->name());
    // The filter cells are placed once, after every column is laid out.
    m_header->holdPlacement();
    const auto release = qScopeGuard([this] { m_header->releasePlacement(); });
    updateFilterCells();
    QHeaderView *header = horizontalHeader();
    // Same field list as last time: a model reset only wiped the sections, so the state saved
    // before the reset is put back instead of a new layout.
    if (fields == m_laidOutFields) {
        if (!m_headerState.isEmpty())
            header->restoreState(m_headerState);
        m_headerState.clear();
        return;
    }
    m_laidOutFields = fields;
    m_headerState.clear();
    const QList<GridColumn> declared = m_model->columns();
    for (int c = 0; c < fields.size(); ++c) {
        const GridColumn *columnDef = m_model->columnSpec(c);
        // With no declared columns, each field's own visible flag applies; with declared columns,
        // only fields that have a visible declaration are shown.
        const bool shown
            = declared.isEmpty() ? m_dataSet->field(c)->visible : columnDef && columnDef->visible;
        header->setSectionHidden(c, !shown);
        // (a hidden column keeps the default width; measuring it reads its rows for nothing)
        if (!m_fitColumns && shown)
            header->resizeSection(c, defaultWidth(c));
    }
    {
        // Moved without a signal each (every one would lay the view out again): the view and
        // the footer follow once, below.
        const QSignalBlocker quiet(header);
        // Declared columns in their order, in front of the rest.
        int visual = 0;
        for (const GridColumn &column : declared) {
            // QStringList::indexOf is case-sensitive here, so a declared column is moved only when
            // its field spelling matches the dataset's field name.
            const int logical = fields.indexOf(column.field);
            if (logical < 0)
                continue;
            // visual advances only for matched columns, so declared columns end up contiguous at
            // the front in their declared order.
            header->moveSection(header->visualIndex(logical), visual++);
        }
        // The saved layout goes on top of the declared order, inside the signal blocker too.
        applySavedLayout(fields);
    }
    // One geometry and paint pass replaces the per-move signals that were blocked.
    updateGeometries();
    viewport()->update();
    m_footer->update();
}

// The saved order, widths and visibility over the declared layout: columns the layout does not
// know (the form gained them) stay after the column they follow in the declared order.
void DataGrid::applySavedLayout(const QStringList &fields)
{
    // Without a saved layout the declared layout stands.
    if (!m_savedLayout)
        return;
    QHeaderView *header = horizontalHeader();
    // Snapshot of the current visual order, which is the declared order produced just before.
    QStringList declaredOrder;
    for (int visual = 0; visual < header->count(); ++visual)
        declaredOrder.append(fields.value(header->logicalIndex(visual)));
    QStringList order;
    for (const ColumnState &column : std::as_const(*m_savedLayout)) {
        if (fields.contains(column.field) && !order.contains(column.field))
            order.append(column.field);
    }
    // Each field the saved layout lacks goes right after the nearest earlier declared field
    // already in the order, or at the front. Declared A B C D with saved C A gives C A, then B
    // after A (C A B), then D after C (C D A B).
    for (qsizetype i = 0; i < declaredOrder.size(); ++i) {
        const QString &field = declaredOrder.at(i);
        if (order.contains(field))
            continue;
        qsizetype at = 0;
        for (qsizetype j = i - 1; j >= 0; --j) {
            const qsizetype before = order.indexOf(declaredOrder.at(j));
            if (before >= 0) {
                at = before + 1;
                break;
            }
        }
        order.insert(at, field);
    }
    // Sections are moved one visual slot at a time from the left, so slots already filled are not
    // disturbed.
    for (qsizetype visual = 0; visual < order.size(); ++visual) {
        const int logical = fields.indexOf(order.at(visual));
        header->moveSection(header->visualIndex(logical), static_cast<int>(visual));
    }
    for (const ColumnState &column : std::as_const(*m_savedLayout)) {
        const int logical = fields.indexOf(column.field);
        if (logical < 0)
            continue;
        header->setSectionHidden(logical, !column.visible);
        // A width of 0 or fit-to-width mode keeps the measured width.
        if (column.width > 0 && !m_fitColumns)
            header->resizeSection(logical, column.width);
    }
}

// With the dataset closed, returns the last layout set, or an empty one. Otherwise lists every
// field section in visual order, hidden ones included, with its width and visibility.
ColumnLayout DataGrid::columnLayout() const
{
    ColumnLayout layout;
    if (!m_dataSet || !m_dataSet->isActive())
        return m_savedLayout.value_or(ColumnLayout());
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= m_dataSet->fieldCount())
            continue;
        layout.append({m_dataSet->field(logical)->name(), header->sectionSize(logical),
                       !header->isSectionHidden(logical)});
    }
    return layout;
}

// Clearing both caches makes the next layout a full one that applies this layout.
void DataGrid::setColumnLayout(const ColumnLayout &layout)
{
    m_savedLayout = layout;
    m_laidOutFields.clear();
    m_headerState.clear();
    layoutColumns();
}

// layoutColumns moves only declared and saved columns, so every section is first put back at its
// logical slot and unhidden; otherwise earlier user moves would survive the reset.
void DataGrid::resetColumnLayout()
{
    m_savedLayout.reset();
    m_laidOutFields.clear();
    m_headerState.clear();
    if (m_dataSet && m_dataSet->isActive()) {
        // The header forgets what the user moved and hid before the declared layout is made.
        QHeaderView *header = horizontalHeader();
        for (int logical = 0; logical < header->count(); ++logical) {
            header->moveSection(header->visualIndex(logical), logical);
            header->setSectionHidden(logical, false);
        }
    }
    layoutColumns();
}

// Filter row ----------------------------------------------------------------------------

FilterColumn DataGrid::filterColumn(int column) const
{
    const TField *field = m_dataSet->field(column);
    FilterColumn out;
    out.field = field->name();
    out.caption = m_model->headerData(column, Qt::Horizontal).toString();
    switch (field->kind()) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::AutoInc:
    case FieldKind::LargeInt:
        out.kind = FilterValueKind::Integer;
        break;
    case FieldKind::Float:
    case FieldKind::Money:
        out.kind = FilterValueKind::Number;
        break;
    case FieldKind::DateTime:
        out.kind = FilterValueKind::Date;
        break;
    case FieldKind::Boolean:
        out.kind = FilterValueKind::Switch;
        break;
    default:
        out.kind = FilterValueKind::Text;
        break;
    }
    if (const GridColumn *gridColumn = m_model->columnSpec(column)) {
        if (gridColumn->kind == GridColumn::Kind::Check) {
            out.kind = FilterValueKind::Switch;
            out.checkedValue = gridColumn->checkedValue;
        } else if (gridColumn->kind == GridColumn::Kind::Lookup && gridColumn->lookup
                   && !gridColumn->lookup->selectText().isEmpty()) {
            out.lookup
                = FilterLookup{gridColumn->lookup->selectText(), gridColumn->lookup->keyField(),
                               gridColumn->lookup->textField()};
        }
    }
    return out;
}

void DataGrid::updateFilterCells()
{
    QStringList fields;
    QList<bool> filterable;
    for (int c = 0; c < m_dataSet->fieldCount(); ++c) {
        const TField *field = m_dataSet->field(c);
        fields.append(field->name());
        // Blob kinds get no filter cell, except Memo.
        filterable.append(!IsBlobKind(field->kind()) || field->kind() == FieldKind::Memo);
    }
    m_header->setCellFields(fields, filterable);
}

void DataGrid::setFilterRowVisible(bool visible)
{
    m_header->setFilterRowVisible(visible);
}

bool DataGrid::isFilterRowVisible() const
{
    return m_header->isFilterRowVisible();
}

QString DataGrid::filterText(const QString &field) const
{
    return m_header->cellText(field.toUpper());
}

void DataGrid::setFilterText(const QString &field, const QString &text)
{
    m_header->setCellText(field.toUpper(), text);
}

// Checked before clearing so filterChanged fires only when some cell had text; with the dataset
// closed, filterCells is empty and no signal is sent.
void DataGrid::clearFilter()
{
    const bool hadText = !filterCells().isEmpty();
    m_header->clearCells();
    if (hadText)
        emit filterChanged();
}

// Each filter setter emits filterChanged only on a real change.
void DataGrid::setFilterJoin(FilterNode::Join join)
{
    if (m_filterJoin == join)
        return;
    m_filterJoin = join;
    emit filterChanged();
}

void DataGrid::setFilterNegated(bool negated)
{
    if (m_filterNegated == negated)
        return;
    m_filterNegated = negated;
    emit filterChanged();
}

void DataGrid::setFilterActive(bool active)
{
    if (m_filterActive == active)
        return;
    m_filterActive = active;
    emit filterChanged();
}

// Cells come in visual order, hidden columns included, and only those with text; empty when there
// is no model or the dataset is closed.
QList<FilterCell> DataGrid::filterCells() const
{
    QList<FilterCell> cells;
    if (!m_model || !m_dataSet || !m_dataSet->isActive())
        return cells;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || logical >= m_dataSet->fieldCount())
            continue;
        const QString text = m_header->cellText(m_dataSet->field(logical)->name());
        if (!text.isEmpty())
            cells.append({filterColumn(logical), text});
    }
    return cells;
}

QWidget *DataGrid::filterCell(const QString &field) const
{
    return m_header->cellEditor(field.toUpper());
}

// Scans from the rightmost visual slot and returns a logical index, or -1 when every section is
// hidden or none exist.
int DataGrid::lastVisibleColumn() const
{
    const QHeaderView *header = horizontalHeader();
    for (int visual = header->count() - 1; visual >= 0; --visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical;
    }
    return -1;
}

// Sorting --------------------------------------------------------------------------------

void DataGrid::headerClicked(int section)
{
    if (!m_dataSet || !m_dataSet->isActive() || section >= m_dataSet->fieldCount())
        return;
    const GridColumn *columnDef = m_model->columnSpec(section);
    // Lookup columns cannot be sorted by a click.
    if (columnDef && columnDef->kind == GridColumn::Kind::Lookup)
        return; // the key's order would not be the order of the texts shown
    // (the header flips its own indicator before it tells of the click)
    const QString field = m_dataSet->field(section)->name();
    // Clicking the ascending sort column sorts it descending; any other click sorts ascending. A,
    // A, A gives ascending, descending, ascending.
    const Qt::SortOrder order = m_sortField == field && m_sortOrder == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    bool sorted = false;
    QString error;
    // CatchStop returns false when a stop was raised; its message, if any, is reported.
    if (!CatchStop([&] { sorted = sortByField(field, order); }, &error) && !error.isEmpty())
        emit failed(error);
    // On failure, the indicator the header already moved is put back on the column really sorted.
    if (!sorted && !m_sortField.isEmpty()) {
        const int sorted = columnOf(m_sortField);
        if (sorted >= 0)
            horizontalHeader()->setSortIndicator(sorted, m_sortOrder);
    }
}

// Needs an open dataset, a known field, a non-empty eTableName and browse mode. It sorts in memory
// when updates are pending or in-memory sorting is on; otherwise it reopens with a new ORDER.
bool DataGrid::sortByField(const QString &field, Qt::SortOrder order)
{
    if (!m_dataSet || !m_dataSet->isActive())
        return false;
    TDDSet &ds = *m_dataSet;
    const TField *f = ds.findField(field);
    if (!f || ds.eTableName.isEmpty())
        return false;
    if (!ds.checkBrowseMode()) {
        emit failed(ds.lastError().text);
        return false;
    }
    const int section = f->index();
    // Lines kept in memory would be lost by a new SELECT: they are sorted where they are.
    if (ds.hasPendingUpdates() || m_sortInMemory) {
        if (!ds.sortRows(f->name(), order == Qt::DescendingOrder))
            return false;
        showSortedBy(f->name(), section, order);
        return true;
    }
    // The key fields follow as tie-breakers, except the sorted field itself: NAME descending with
    // key ID gives "[NAME] DESC, [ID]".
    QStringList terms{QLatin1Char('[') + f->name() + QLatin1Char(']')
                      + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString())};
    for (const QString &key : ds.keyFields()) {
        if (key != f->name())
            terms.append(QLatin1Char('[') + key + QLatin1Char(']'));
    }
    const QString previous = ds.eOrder;
    ds.close();
    ds.eOrder = terms.join(QLatin1String(", "));
    // The command text is cleared, so the reopen is built again with the new eOrder.
    ds.setCommandText({});
    // On failure, the previous order is restored and the dataset reopened before the error is
    // reported, so the grid is not left closed.
    if (!ds.open()) {
        const QString error = ds.lastError().text;
        ds.eOrder = previous;
        ds.open();
        emit failed(error);
        return false;
    }
    showSortedBy(f->name(), section, order);
    return true;
}

// Records the sort so the next click on the same column can toggle it, and shows the indicator.
void DataGrid::showSortedBy(const QString &field, int section, Qt::SortOrder order)
{
    m_sortField = field;
    m_sortOrder = order;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(section, order);
}

// Current row ----------------------------------------------------------------------------

void DataGrid::followDataSet()
{
    // m_following blocks re-entry: setting the current index below calls currentChanged, which
    // would otherwise push the row back to the dataset.
    if (m_following || !m_dataSet || !m_model || !m_dataSet->isActive())
        return;
    const int row = m_dataSet->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() == row)
        return;
    m_following = true;
    int column = current.isValid() ? current.column() : -1;
    // Keeps the current column when visible; otherwise it tries the first visual column, then
    // scans visual slots until a visible one is found.
    if (column < 0 || isColumnHidden(column))
        column = horizontalHeader()->logicalIndex(0);
    for (int visual = 0; column >= 0 && isColumnHidden(column) && visual < model()->columnCount();
         ++visual)
        column = horizontalHeader()->logicalIndex(visual);
    // qMax turns a -1 from an empty header into column 0.
    const QModelIndex target = m_model->index(row, qMax(column, 0));
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect
                                                  | QItemSelectionModel::Rows);
    scrollTo(target);
    m_following = false;
    // Emitted after the guard is lowered, so listeners can move rows again.
    emit currentRowChanged(row);
}

// Carries the view's row change to the dataset unless the change came from followDataSet or the
// dataset is already on that row.
void DataGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following || !m_dataSet || !current.isValid() || !m_dataSet->isActive())
        return;
    if (current.row() == m_dataSet->currentRow())
        return;
    m_following = true;
    bool moved = false;
    QString error;
    // A hook may refuse the move (EException): the row stays where it was.
    if (CatchStop([&] { moved = m_dataSet->setCurrentRow(current.row()); }, &error) && !moved)
        error = m_dataSet->lastError().text;
    m_following = false;
    if (!moved) {
        // The record left behind could not be written: the focus goes back to it.
        QTimer::singleShot(0, this, [this] {
            m_following = false;
            if (m_dataSet && m_model && m_dataSet->currentRow() >= 0) {
                m_following = true;
                selectionModel()->setCurrentIndex(
                    m_model->index(m_dataSet->currentRow(), qMax(currentIndex().column(), 0)),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                m_following = false;
            }
        });
        if (!error.isEmpty())
            emit failed(error);
        return;
    }
    emit currentRowChanged(current.row());
}

// Only while a cell editor is open: its text is written to the model before it is closed.
void DataGrid::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Sorted ascending. With nothing selected it falls back to the current row, and it is empty only
// when there is neither.
QList<int> DataGrid::selectedRows() const
{
    QList<int> rows;
    if (selectionModel()) {
        for (const QModelIndex &index : selectionModel()->selectedRows())
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && currentIndex().isValid())
        rows.append(currentIndex().row());
    return rows;
}

// Leaves exactly the current row selected, or nothing when there is no current cell.
void DataGrid::selectCurrentRow()
{
    if (!selectionModel())
        return;
    const QModelIndex current = currentIndex();
    selectionModel()->clearSelection();
    if (current.isValid())
        selectionModel()->select(current, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Keys and mouse -------------------------------------------------------------------------

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    // The keypad modifier counts as plain, so keypad Enter and Del behave like the main keys.
    const bool plain
        = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    // Enter on the last visible column, outside editing, emits lastColumnEnter instead of the
    // default move.
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && state() != QAbstractItemView::EditingState && current.isValid()
        && current.column() == lastVisibleColumn()) {
        emit lastColumnEnter();
        event->accept();
        return;
    }
    // Del on a lookup cell that has a value, in an editable grid, moves the dataset to that row,
    // puts it in edit mode and clears the field. The key is consumed even if that fails.
    if (plain && event->key() == Qt::Key_Delete && current.isValid() && m_model && m_editable) {
        const GridColumn *columnDef = m_model->columnSpec(current.column());
        if (columnDef && columnDef->kind == GridColumn::Kind::Lookup
            && !current.data(Qt::EditRole).isNull()) {
            // The key of a lookup column is cleared with Del.
            QString error;
            const bool cleared = CatchStop(
                [&] {
                    if (m_dataSet->setCurrentRow(current.row()) && m_dataSet->edit())
                        m_dataSet->field(current.column())->clear();
                },
                &error);
            if (!cleared && !error.isEmpty())
                emit failed(error);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A read-only cell activates its row; an editable one keeps the default handling.
    if (index.isValid() && !(m_model->flags(index) & Qt::ItemIsEditable)) {
        emit rowActivated(index.row());
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// Footer ---------------------------------------------------------------------------------

void DataGrid::setFooterVisible(bool visible)
{
    // updateGeometries reserves or releases the footer's margin before the totals are computed.
    m_footer->setVisible(visible);
    updateGeometries();
    if (visible)
        refreshFooter();
}

bool DataGrid::isFooterVisible() const
{
    // isHidden rather than isVisible, so the answer holds before the grid itself is shown.
    return !m_footer->isHidden();
}

QString DataGrid::footerText(const QString &field) const
{
    return m_footer->texts.value(field.toUpper());
}

// Texts are cleared first, so a closed dataset or a failed query leaves the footer blank. Each
// footer column with an existing field adds one term; all are computed in one server call, and
// values come back in the order of specs.
void DataGrid::refreshFooter()
{
    m_footer->texts.clear();
    if (!m_dataSet || !m_dataSet->isActive() || !m_model) {
        m_footer->update();
        return;
    }
    QList<TDDSet::AggregateTerm> terms;
    QList<const GridColumn *> specs;
    for (const GridColumn &column : m_model->columns()) {
        if (column.footer == GridColumn::Footer::None || !m_dataSet->findField(column.field))
            continue;
        terms.append({column.footer == GridColumn::Footer::Sum ? TDDSet::Aggregate::Sum
                                                               : TDDSet::Aggregate::Count,
                      column.field});
        specs.append(&column);
    }
    QVariantList values;
    if (!terms.isEmpty() && m_dataSet->serverAggregates(terms, &values)) {
        for (int i = 0; i < specs.size(); ++i) {
            const GridColumn &column = *specs.at(i);
            // A null total counts as 0.
            const double value = values.at(i).isNull() ? 0.0 : values.at(i).toDouble();
            QString text;
            if (column.footer == GridColumn::Footer::Count) {
                // Counts are shown as whole numbers.
                text = TurkishNumberText(value, 0, 0, true);
            } else {
                // Sums use the column's display format, or "#,##0.00" when it has none; an empty
                // result is shown as "0".
                const DisplayFormat format(column.displayFormat.isEmpty()
                                               ? QStringLiteral("#,##0.00")
                                               : column.displayFormat);
                text = format.formatNumber(value);
                if (text.isEmpty())
                    text = QStringLiteral("0");
            }
            m_footer->texts.insert(column.field, text);
        }
    }
    m_footer->update();
}

// After the base layout, the bottom viewport margin is set to the footer height, or 0 when hidden;
// it is only changed when it differs.
void DataGrid::updateGeometries()
{
    QTableView::updateGeometries();
    const int footerHeight = isFooterVisible() ? m_footer->heightHint() : 0;
    const QMargins margins = viewportMargins();
    if (margins.bottom() != footerHeight)
        setViewportMargins(margins.left(), margins.top(), margins.right(), footerHeight);
    if (footerHeight > 0) {
        const QRect vp = viewport()->geometry();
        // Placed just below the viewport, widened to also run under the vertical header when that
        // header is shown, and raised above the other children.
        m_footer->setGeometry(
            vp.left() - (verticalHeader()->isVisible() ? verticalHeader()->width() : 0),
            vp.bottom() + 1,
            vp.width() + (verticalHeader()->isVisible() ? verticalHeader()->width() : 0),
            footerHeight);
        m_footer->raise();
    }
}

void DataGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only horizontal scrolling moves the sections the footer cells follow.
    if (dx != 0)
        m_footer->update();
}
