#pragma once

#include "core/dataset/DDSet.h"
#include "stdforms/DisplayFormat.h"
#include "stdforms/GridColumn.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QIdentityProxyModel>
#include <QPointer>

#include <functional>

class DataSetModel;

// What a data grid shows of its data set's model: the declared columns' captions, formats,
// alignments, check boxes and looked-up texts, and the form's row colours. Cells typed into
// the grid go into the current record of the data set; the record is posted when the grid
// leaves the row (or the form saves), as a data-aware grid does.
class DataGridModel : public QIdentityProxyModel
{
    Q_OBJECT
public:
    DataGridModel(TDDSet *dataSet, QObject *parent = nullptr);

    TDDSet *dataSet() const { return m_dataSet; }
    DataSetModel *dataSetModel() const { return m_source; }

    // Declared columns; fields without one show as plain columns.
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    // The declaration of a model column, nullptr for an undeclared field.
    const GridColumn *columnSpec(int column) const;
    // The model column of a field, -1 when the data set has no such field.
    int columnOf(const QString &field) const;

    // A caption shown instead of the designed one (a translation); empty shows the designed
    // one again. Kept across re-openings.
    void setShownCaption(const QString &field, const QString &caption);
    // The caption a column was designed with: the declared caption, else the field's.
    QString designedCaption(int section) const;

    // Cells may be typed into (the form's rights decide).
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // Background of a row; an invalid colour leaves the row as it is.
    using RowColorHook = std::function<QColor(int row)>;
    void setRowColorHook(RowColorHook hook);
    // The font of the cells (Qt::FontRole).
    void setRowFont(const QFont &font);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

signals:
    // A value was refused or a record could not be written: the text for the user.
    void failed(const QString &text);

private:
    void forget() const;
    void map() const;
    bool writeCell(const QModelIndex &index, const QVariant &value);
    void prefetchTexts(LookupList &lookup, const QModelIndex &index) const;

    QPointer<TDDSet> m_dataSet;
    DataSetModel *m_source;
    QList<GridColumn> m_columns;
    QList<DisplayFormat> m_formats; // one per declared column
    QHash<QString, QString> m_shownCaptions; // field -> caption shown instead
    bool m_editable = false;
    RowColorHook m_rowColor;
    QFont m_rowFont;
    bool m_hasRowFont = false;
    mutable bool m_mapped = false;
    mutable QList<int> m_specOfColumn; // declared column of each model column, -1 for none
};
