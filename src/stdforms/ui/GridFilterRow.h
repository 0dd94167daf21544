#pragma once

#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <QStringList>

class QLineEdit;
class QMenu;

// The grid's header with its filter row: under each column's caption a cell where a condition
// is typed (GridFilter.h says what a cell understands). A cell's text counts when Enter is
// pressed in it or it is left, or when one of its menu's choices ("Boş olanlar", "Boş
// olmayanlar", "Temizle") is taken. Down moves into the rows, Escape takes back what was typed.
class GridFilterHeader : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridFilterHeader(QWidget *parent = nullptr);

    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return m_rowVisible; }

    // The model's columns by field name, in model order; cells of columns that cannot be
    // filtered are disabled. Texts of fields that stay are kept.
    void setCellFields(const QStringList &fields, const QList<bool> &filterable);
    QString cellText(const QString &field) const;
    // Sets a cell's text as if it had been typed and left (cellEdited follows when it changed).
    void setCellText(const QString &field, const QString &text);
    void clearCells();
    QLineEdit *cellEditor(const QString &field) const;
    // Puts each cell under its column (after the columns were laid out without signals, as
    // restoreState() does). A shown column's cell is made the first time it is placed.
    void placeCells();
    // While held, placing waits: columns laid out one by one are placed once, at the release.
    void holdPlacement() { ++m_placementHolds; }
    void releasePlacement();

    QSize sizeHint() const override;

signals:
    void cellEdited(const QString &field, const QString &text);
    void leaveDown();

protected:
    void updateGeometries() override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *makeCell(const QString &field);
    QMenu *makeCellMenu(QLineEdit *cell, const QString &field);
    QLineEdit *cellOf(const QString &field);
    void apply(const QString &field);
    int cellHeight() const;

    bool m_rowVisible = false;
    int m_placementHolds = 0;
    QStringList m_fields; // by logical index
    QHash<QString, bool> m_filterable;
    QHash<QString, QPointer<QLineEdit>> m_cells;
    QHash<QString, QString> m_applied;
};
