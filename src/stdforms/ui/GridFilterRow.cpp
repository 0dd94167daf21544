/*
 * Lays a row of line edits under a horizontal header's captions, one per model field, and turns
 * what is typed into per-field filter texts. setCellFields names the fields by logical index, and
 * placeCells, run on resize, move, geometry change and scroll, puts each shown column's cell under
 * its section, making cells only when first needed. m_applied holds the text that counts for each
 * field, apart from what the edits show: apply and setCellText copy into it and emit cellEdited on
 * a change, while Escape copies back from it.
 */
#include "stdforms/ui/GridFilterRow.h"

#include "stdforms/GridFilter.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>

namespace {

const char kFieldProperty[] = "filterField";

QString cellToolTip()
{
    return QStringLiteral("Süzmek için bir değer yazıp Enter'a basın.\n"
                          "Başına =, <>, <, <=, >, >= yazılabilir; aralık için 1..5 ya da "
                          "01.01.2024..31.01.2024.\n"
                          "Metinler yazılanla başlayanları bulur; % her şeyin yerini tutar.\n"
                          "= tek başına boş olanları, <> tek başına dolu olanları bulur.");
}

} // namespace

GridFilterHeader::GridFilterHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    connect(this, &QHeaderView::sectionResized, this, &GridFilterHeader::placeCells);
    connect(this, &QHeaderView::sectionMoved, this, &GridFilterHeader::placeCells);
    connect(this, &QHeaderView::geometriesChanged, this, &GridFilterHeader::placeCells);
    // Scrolling moves sections without resizing them, so cells are placed again on each scroll
    // value; this is joined only when the parent is already a scroll area here.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(parent))
        connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                &GridFilterHeader::placeCells);
}

void GridFilterHeader::setFilterRowVisible(bool visible)
{
    if (m_rowVisible == visible)
        return;
    m_rowVisible = visible;
    updateGeometries();
    updateGeometry();
}

int GridFilterHeader::cellHeight() const
{
    // Ten pixels over the font's line height, e.g. 26 for a 16-pixel font; sizeHint and the
    // viewport margin each add 2 more, so the row takes 28.
    return fontMetrics().height() + 10;
}

QSize GridFilterHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    if (m_rowVisible)
        size.setHeight(size.height() + cellHeight() + 2);
    return size;
}

void GridFilterHeader::updateGeometries()
{
    // The bottom viewport margin keeps the sections out of the strip where the cells sit; placing
    // runs after the base class so it uses the fresh section positions.
    setViewportMargins(0, 0, 0, m_rowVisible ? cellHeight() + 2 : 0);
    QHeaderView::updateGeometries();
    placeCells();
}

// Measuring a caption lays its text out, and the header measures its captions again after each
// reading of the list: the sizes are kept by caption, font and style.
QSize GridFilterHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QAbstractItemModel *source = model();
    const auto given = [&](Qt::ItemDataRole role) {
        return source->headerData(logicalIndex, orientation(), role).isValid();
    };
    // Captions whose size the model sets, or changes through a font or icon, skip the cache
    // because its key would not reflect them.
    if (!source || given(Qt::SizeHintRole) || given(Qt::FontRole) || given(Qt::DecorationRole))
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    const std::pair<QString, size_t> key{
        source->headerData(logicalIndex, orientation()).toString(),
        qHashMulti(0, font(), style()->name(), isSortIndicatorShown())};
    // A function-local static, so one cache serves every header; the key pairs the caption with a
    // hash of font, style name and sort indicator, the other inputs to the measured size.
    static QHash<std::pair<QString, size_t>, QSize> sizes;
    const auto known = sizes.constFind(key);
    if (known != sizes.cend())
        return *known;
    const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    sizes.insert(key, size);
    return size;
}

QLineEdit *GridFilterHeader::makeCell(const QString &field)
{
    auto *cell = new QLineEdit(this);
    cell->setObjectName(QStringLiteral("Filter_") + field);
    cell->setProperty(kFieldProperty, field);
    cell->setToolTip(cellToolTip());
    cell->setClearButtonEnabled(false);
    static const QIcon menuIcon = QIcon::fromTheme(QStringLiteral("go-down"));
    QAction *menuAction = cell->addAction(menuIcon, QLineEdit::TrailingPosition);
    menuAction->setText(QStringLiteral("▾"));
    connect(menuAction, &QAction::triggered, cell, [this, cell, field] {
        // The menu is made on first open as a child of the cell, so findChild finds it again later
        // and it goes away with the cell.
        QMenu *menu = cell->findChild<QMenu *>();
        if (!menu)
            menu = makeCellMenu(cell, field);
        menu->popup(cell->mapToGlobal(QPoint(0, cell->height())));
    });
    // editingFinished comes on Enter and on losing focus; apply stores the trimmed text.
    connect(cell, &QLineEdit::editingFinished, this, [this, field] { apply(field); });
    cell->installEventFilter(this);
    return cell;
}

// The cell's choices, made when first opened.
QMenu *GridFilterHeader::makeCellMenu(QLineEdit *cell, const QString &field)
{
    auto *menu = new QMenu(cell);
    const struct
    {
        QString caption;
        QString text;
    } choices[] = {{QStringLiteral("Boş olanlar"), FilterBlankText},
                   {QStringLiteral("Boş olmayanlar"), FilterNotBlankText},
                   {QStringLiteral("Temizle"), QString()}};
    for (const auto &choice : choices) {
        connect(menu->addAction(choice.caption), &QAction::triggered, cell,
                [this, field, text = choice.text] { setCellText(field, text); });
    }
    return menu;
}

void GridFilterHeader::setCellFields(const QStringList &fields, const QList<bool> &filterable)
{
    // Cells of fields that are gone are deleted and their applied texts dropped, so a field that
    // comes back later starts empty.
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (!fields.contains(it.key())) {
            delete it.value().data();
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    m_applied.removeIf([&fields](const auto &applied) { return !fields.contains(applied.key()); });
    m_fields = fields;
    m_filterable.clear();
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // Fields past the end of the filterable list count as filterable.
        const bool enabled = filterable.value(i, true);
        m_filterable.insert(fields.at(i), enabled);
        if (QLineEdit *cell = m_cells.value(fields.at(i)))
            cell->setEnabled(enabled);
    }
    placeCells();
}

// The cell of a known field, made when first asked for (a list has many hidden columns).
QLineEdit *GridFilterHeader::cellOf(const QString &field)
{
    // Only fields named by setCellFields get a cell; any other name gives null.
    if (!m_filterable.contains(field))
        return nullptr;
    QPointer<QLineEdit> &cell = m_cells[field];
    if (!cell) {
        cell = makeCell(field);
        // A new cell picks up the applied text, so a text set before the cell existed still shows.
        cell->setEnabled(m_filterable.value(field));
        cell->setText(m_applied.value(field));
    }
    return cell;
}

QString GridFilterHeader::cellText(const QString &field) const
{
    return m_applied.value(field);
}

void GridFilterHeader::setCellText(const QString &field, const QString &text)
{
    // The edit is set even when the applied text is unchanged, which puts back anything typed but
    // not applied.
    if (QLineEdit *cell = m_cells.value(field))
        cell->setText(text);
    // A field with no entry reads as empty, so setting empty text on it emits nothing.
    if (m_applied.value(field) == text)
        return;
    m_applied.insert(field, text);
    emit cellEdited(field, text);
}

void GridFilterHeader::clearCells()
{
    // Empties every edit and applied text without emitting cellEdited.
    for (const QPointer<QLineEdit> &cell : std::as_const(m_cells)) {
        if (cell)
            cell->clear();
    }
    m_applied.clear();
}

QLineEdit *GridFilterHeader::cellEditor(const QString &field) const
{
    // May create the cell, hence the const_cast.
    return const_cast<GridFilterHeader *>(this)->cellOf(field);
}

void GridFilterHeader::apply(const QString &field)
{
    if (QLineEdit *cell = m_cells.value(field))
        setCellText(field, cell->text().trimmed());
}

void GridFilterHeader::releasePlacement()
{
    // Extra releases leave the count at zero; only the release ending the last hold places the
    // cells.
    if (m_placementHolds > 0 && --m_placementHolds == 0)
        placeCells();
}

void GridFilterHeader::placeCells()
{
    if (m_placementHolds > 0)
        return;
    const int height = cellHeight();
    // Cells start one pixel below the captions' own height, inside the margin set in
    // updateGeometries.
    const int top = QHeaderView::sizeHint().height() + 1;
    for (qsizetype logical = 0; logical < m_fields.size(); ++logical) {
        // A field past the header's section count or in a hidden column is not shown; such cells
        // are only hidden, never made.
        const bool shown = m_rowVisible && logical < count() && !isSectionHidden(logical);
        const QString &field = m_fields.at(logical);
        QLineEdit *cell = shown ? cellOf(field) : m_cells.value(field).data();
        if (!cell)
            continue;
        cell->setVisible(shown);
        if (!shown)
            continue;
        // sectionViewportPosition includes the scroll offset, keeping each cell under its caption.
        cell->setGeometry(sectionViewportPosition(logical), top, sectionSize(logical), height);
    }
}

bool GridFilterHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *cell = qobject_cast<QLineEdit *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Down applies the text first, so moving into the rows keeps what was typed; the key is
        // consumed.
        if (cell && key == Qt::Key_Down) {
            apply(cell->property(kFieldProperty).toString());
            emit leaveDown();
            return true;
        }
        // Escape restores the applied text only when the edit changed since last set; otherwise
        // the key is passed on.
        if (cell && key == Qt::Key_Escape && cell->isModified()) {
            cell->setText(m_applied.value(cell->property(kFieldProperty).toString()));
            cell->setModified(false);
            return true;
        }
    }
    return QHeaderView::eventFilter(watched, event);
}
