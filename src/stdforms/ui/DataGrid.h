#pragma once

#include "core/dataset/DDSet.h"
#include "stdforms/ColumnLayouts.h"
#include "stdforms/GridColumn.h"
#include "stdforms/GridFilter.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QTableView>

#include <functional>

class DataGridFooter;
class DataGridModel;
class GridFilterHeader;

// The row font the settings ask for, from the window's font `base`: bold when ("Gorunum",
// "Std Formda Koyu Yazi") or ("Sistem", "Ekranda Listeler Koyu Formatta Gorunsun") is on, and
// the point size of ("Gorunum", "Std Formda Yazi Fontu") while ("Gorunum", "Std Formda Yazi
// Buyuklugu Degissin") is on.
QFont ConfiguredRowFont(const QFont &base);

// The list grid of the program: a table view over a data set that reads rows as it scrolls,
// sorts on the server when a header is clicked, keeps the data set's current record and the
// focused row together, shows declared columns (captions, widths, formats, check boxes, looked
// up texts), paints rows in the form's colours and, when asked, a footer of sums and counts
// computed on the server over every row of the list.
//
// The filter row (shown on request) takes a condition per column; the grid keeps what was
// typed, how the cells are joined (all, or any) and whether the whole is negated, and tells
// filterChanged() when any of it changes. Whoever owns the list turns filterCells() into SQL
// (GridFilter.h) and reads the list again: the grid never filters in memory.
//
// A column layout (order, widths, visibility) given with setColumnLayout() replaces the
// declared one whenever the columns are laid out; resetColumnLayout() goes back to the
// declared columns.
class DataGrid : public QTableView
{
    Q_OBJECT
public:
    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setDataSet(TDDSet *dataSet);
    TDDSet *dataSet() const { return m_dataSet; }
    DataGridModel *gridModel() const { return m_model; }

    // Declared columns show in this order and the data set's other fields are hidden; without
    // declarations every field shows.
    void setColumns(const QList<GridColumn> &columns);
    void addColumn(const GridColumn &column);
    QList<GridColumn> columns() const;
    // The model column of a field, -1 when the data set has none.
    int columnOf(const QString &field) const;
    // A caption shown instead of the designed one (a translation), by field; empty shows the
    // designed one again.
    void setShownCaption(const QString &field, const QString &caption);
    // Each column's field and designed caption in the grid's order: the columns of the open
    // data set, else the declared ones.
    QList<std::pair<QString, QString>> designedCaptions() const;

    // The font of the rows (the header keeps the window's). A new grid takes the configured one
    // (ConfiguredRowFont).
    void setRowFont(const QFont &font);
    QFont rowFont() const { return m_rowFont; }

    // Cells may be typed into and check boxes clicked (the form's rights decide).
    void setEditable(bool editable);
    bool isEditable() const;
    // Columns share the width of the grid instead of scrolling.
    void setFitColumnsToWidth(bool fit);

    // The form's colour for a row (invalid: the normal colour).
    using RowColorHook = std::function<QColor(DataGrid &grid, int row)>;
    void setRowColorHook(RowColorHook hook);
    // A value of a loaded row, by field name.
    QVariant rowValue(int row, const QString &field) const;

    // The footer under the grid: the sums and counts its columns ask for.
    void setFooterVisible(bool visible);
    bool isFooterVisible() const;
    void refreshFooter();
    // The footer text of a field's column (empty without one).
    QString footerText(const QString &field) const;

    // Re-reads the list ordered by the field (server side; ties keep the key order).
    bool sortByField(const QString &field, Qt::SortOrder order);
    // A list whose rows carry values computed in their reading order (a running balance) is
    // sorted where it is: every row is read in the list's own order, then ordered in memory.
    // Reading the list again shows its own order.
    void setSortInMemory(bool inMemory) { m_sortInMemory = inMemory; }

    // A cell editor is open; commitOpenEditor() hands its text to the data set and closes it.
    bool isEditingCell() const { return state() == QAbstractItemView::EditingState; }
    void commitOpenEditor();

    // The filter row
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const;
    QString filterText(const QString &field) const;
    // As if typed into the field's cell and left.
    void setFilterText(const QString &field, const QString &text);
    // Empties every cell (filterChanged follows when something was set).
    void clearFilter();
    FilterNode::Join filterJoin() const { return m_filterJoin; }
    void setFilterJoin(FilterNode::Join join);
    bool isFilterNegated() const { return m_filterNegated; }
    void setFilterNegated(bool negated);
    // Cells switched off keep their texts but ask for nothing.
    bool isFilterActive() const { return m_filterActive; }
    void setFilterActive(bool active);
    // The cells with text, in the order the columns are shown, with what their columns hold.
    QList<FilterCell> filterCells() const;
    // The filter row's cell of a field (nullptr without one).
    QWidget *filterCell(const QString &field) const;

    // Column layouts
    ColumnLayout columnLayout() const;
    void setColumnLayout(const ColumnLayout &layout);
    void resetColumnLayout();

    // Rows selected (sorted), the focused row when none is.
    QList<int> selectedRows() const;
    // Clears the selection and selects the focused row.
    void selectCurrentRow();

signals:
    void failed(const QString &text);
    // A row was double clicked.
    void rowActivated(int row);
    // Enter in the last column.
    void lastColumnEnter();
    void currentRowChanged(int row);
    // A filter cell, the join, the negation or the switch changed.
    void filterChanged();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void headerClicked(int section);
    void showSortedBy(const QString &field, int section, Qt::SortOrder order);
    void layoutColumns();
    int defaultWidth(int column) const;
    void followDataSet();
    void unhook();
    int lastVisibleColumn() const;
    void applySavedLayout(const QStringList &fields);
    FilterColumn filterColumn(int column) const;
    void updateFilterCells();

    QPointer<TDDSet> m_dataSet;
    DataGridModel *m_model = nullptr;
    GridFilterHeader *m_header;
    std::optional<ColumnLayout> m_savedLayout;
    FilterNode::Join m_filterJoin = FilterNode::Join::And;
    bool m_filterNegated = false;
    bool m_filterActive = true;
    DataGridFooter *m_footer = nullptr;
    RowColorHook m_rowColor;
    QFont m_rowFont;
    QList<GridColumn> m_pendingColumns; // declared before the data set is set
    QHash<QString, QString> m_shownCaptions;
    QStringList m_laidOutFields;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QByteArray m_headerState; // the header as it was before the model's reset
    bool m_editable = false;
    bool m_fitColumns = false;
    bool m_sortInMemory = false;
    bool m_following = false;
    int m_scrollHook = 0;
    int m_postHook = 0;
    int m_deleteHook = 0;
    int m_openHook = 0;
};
