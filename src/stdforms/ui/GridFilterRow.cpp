#include "stdforms/ui/GridFilterRow.h"

#include "stdforms/GridFilter.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>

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
    setViewportMargins(0, 0, 0, m_rowVisible ? cellHeight() + 2 : 0);
    QHeaderView::updateGeometries();
    placeCells();
}

QLineEdit *GridFilterHeader::makeCell(const QString &field)
{
    auto *cell = new QLineEdit(this);
    cell->setObjectName(QStringLiteral("Filter_") + field);
    cell->setProperty(kFieldProperty, field);
    cell->setToolTip(cellToolTip());
    cell->setClearButtonEnabled(false);
    QAction *menuAction
        = cell->addAction(QIcon::fromTheme(QStringLiteral("go-down")), QLineEdit::TrailingPosition);
    menuAction->setText(QStringLiteral("▾"));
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
    connect(menuAction, &QAction::triggered, cell,
            [cell, menu] { menu->popup(cell->mapToGlobal(QPoint(0, cell->height()))); });
    connect(cell, &QLineEdit::editingFinished, this, [this, field] { apply(field); });
    cell->installEventFilter(this);
    return cell;
}

void GridFilterHeader::setCellFields(const QStringList &fields, const QList<bool> &filterable)
{
    for (auto it = m_cells.begin(); it != m_cells.end();) {
        if (!fields.contains(it.key())) {
            delete it.value().data();
            m_applied.remove(it.key());
            it = m_cells.erase(it);
        } else {
            ++it;
        }
    }
    m_fields = fields;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        QPointer<QLineEdit> &cell = m_cells[fields.at(i)];
        if (!cell)
            cell = makeCell(fields.at(i));
        cell->setEnabled(filterable.value(i, true));
    }
    placeCells();
}

QString GridFilterHeader::cellText(const QString &field) const
{
    return m_applied.value(field);
}

void GridFilterHeader::setCellText(const QString &field, const QString &text)
{
    if (QLineEdit *cell = m_cells.value(field))
        cell->setText(text);
    if (m_applied.value(field) == text)
        return;
    m_applied.insert(field, text);
    emit cellEdited(field, text);
}

void GridFilterHeader::clearCells()
{
    for (const QPointer<QLineEdit> &cell : std::as_const(m_cells)) {
        if (cell)
            cell->clear();
    }
    m_applied.clear();
}

QLineEdit *GridFilterHeader::cellEditor(const QString &field) const
{
    return m_cells.value(field);
}

void GridFilterHeader::apply(const QString &field)
{
    if (QLineEdit *cell = m_cells.value(field))
        setCellText(field, cell->text().trimmed());
}

void GridFilterHeader::placeCells()
{
    const int height = cellHeight();
    const int top = QHeaderView::sizeHint().height() + 1;
    for (qsizetype logical = 0; logical < m_fields.size(); ++logical) {
        QLineEdit *cell = m_cells.value(m_fields.at(logical));
        if (!cell)
            continue;
        const bool shown = m_rowVisible && logical < count() && !isSectionHidden(logical);
        cell->setVisible(shown);
        if (!shown)
            continue;
        cell->setGeometry(sectionViewportPosition(logical), top, sectionSize(logical), height);
    }
}

bool GridFilterHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *cell = qobject_cast<QLineEdit *>(watched);
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (cell && key == Qt::Key_Down) {
            apply(cell->property(kFieldProperty).toString());
            emit leaveDown();
            return true;
        }
        if (cell && key == Qt::Key_Escape && cell->isModified()) {
            cell->setText(m_applied.value(cell->property(kFieldProperty).toString()));
            cell->setModified(false);
            return true;
        }
    }
    return QHeaderView::eventFilter(watched, event);
}
