/*
 * Builds the bar that mirrors and drives a DataGrid's filter: each control's signal goes straight
 * to the matching grid setter, and the grid's filterChanged signal comes back into updateShown,
 * which decides whether the bar is seen. The condition text is not read from the grid; the owner
 * passes it in through setConditionText. Visibility depends on the owner's setAlwaysShown flag and
 * on whether the grid has any typed filter cells.
 */
#include "stdforms/ui/GridFilterBox.h"

#include "stdforms/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

GridFilterBox::GridFilterBox(DataGrid *grid, QWidget *parent)
    : QFrame(parent)
    , m_grid(grid)
    , m_active(new QCheckBox(QStringLiteral("Süzgeç"), this))
    , m_text(new QLabel(this))
    , m_join(new QComboBox(this))
    , m_negated(new QCheckBox(QStringLiteral("Değil"), this))
    , m_clear(new QPushButton(QStringLiteral("Temizle"), this))
{
    setObjectName(QStringLiteral("GridFilterBox"));
    setFrameShape(QFrame::StyledPanel);
    m_active->setObjectName(QStringLiteral("CBFilterActive"));
    // Only the switch starts from the grid's state; the join box starts at index 0 and the
    // negation box unchecked.
    m_active->setChecked(grid->isFilterActive());
    m_active->setToolTip(QStringLiteral("Süzgeci kapatıp açar; yazılanlar kalır."));
    m_text->setObjectName(QStringLiteral("LFilterText"));
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Ignored lets the label shrink below its text in a narrow bar; the tooltip set in
    // setConditionText still carries the full text.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_join->setObjectName(QStringLiteral("CBFilterJoin"));
    m_join->addItems({QStringLiteral("Hepsi uysun (VE)"), QStringLiteral("Biri uysun (VEYA)")});
    m_negated->setObjectName(QStringLiteral("CBFilterNot"));
    m_negated->setToolTip(QStringLiteral("Süzgece uymayan satırları gösterir."));
    m_clear->setObjectName(QStringLiteral("BtnFilterClear"));
    m_clear->setAutoDefault(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_active);
    layout->addWidget(m_text, 1);
    layout->addWidget(m_join);
    layout->addWidget(m_negated);
    layout->addWidget(m_clear);

    connect(m_active, &QCheckBox::toggled, grid, &DataGrid::setFilterActive);
    // Index 1 is the second item (VEYA) and maps to Or; every other index, including -1 for no
    // selection, maps to And.
    connect(m_join, &QComboBox::currentIndexChanged, grid, [grid](int index) {
        grid->setFilterJoin(index == 1 ? FilterNode::Join::Or : FilterNode::Join::And);
    });
    connect(m_negated, &QCheckBox::toggled, grid, &DataGrid::setFilterNegated);
    connect(m_clear, &QPushButton::clicked, grid, &DataGrid::clearFilter);
    connect(grid, &DataGrid::filterChanged, this, &GridFilterBox::updateShown);
    updateShown();
}

void GridFilterBox::setConditionText(const QString &text)
{
    m_text->setText(text.trimmed());
    m_text->setToolTip(text.trimmed());
    updateShown();
}

QString GridFilterBox::conditionText() const
{
    return m_text->text();
}

void GridFilterBox::setAlwaysShown(bool shown)
{
    m_alwaysShown = shown;
    updateShown();
}

void GridFilterBox::updateShown()
{
    const bool typed = !m_grid->filterCells().isEmpty();
    setVisible(m_alwaysShown || typed);
    m_clear->setEnabled(typed);
}
