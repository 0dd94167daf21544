/*
 * Draws the room grid's rows as wrapping cards in a QListView that shares the grid's model, and
 * keeps the current card and the dataset's current row in step in both directions. A delegate
 * paints each card from the grid's row values and shows the remaining fields as a tooltip. The
 * dataset's afterScroll hook, model resets and showing the view move the current card to the
 * dataset's row. A card chosen by the user moves the dataset, and m_following stops each direction
 * from feeding back into the other. Double-click and Enter emit rowActivated.
 */
#include "business/rooms/ui/RoomCardView.h"

#include "business/rooms/RoomStatus.h"
#include "core/Prompts.h"
#include "core/dataset/CatchStop.h"
#include "stdforms/ui/DataGrid.h"
#include "stdforms/ui/DataGridModel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace {

constexpr int kCardMargin = 3;

// Card text is 80% of the view's font size. sizeHint and paint both use it, so the measured and
// drawn sizes agree.
QFont cardFont(const QFont &base)
{
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * 0.8);
    return font;
}

class RoomCardDelegate : public QStyledItemDelegate
{
public:
    RoomCardDelegate(DataGrid *grid, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_grid(grid)
    {
    }

    // Every card gets the same size from the font alone, which matches the uniform item sizes set
    // on the view.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return RoomCardView::cardSize(QFontMetrics(cardFont(option.font)));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        const int row = index.row();
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // The selection colour takes precedence over the red fill of a full room.
        const bool full = RoomIsFull(m_grid->rowValue(row, QStringLiteral("KALAN")));
        const QPalette &pal = option.palette;
        // Insetting the rect leaves a small gap between neighbouring cards.
        const QRect card = option.rect.adjusted(1, 1, -2, -2);
        QColor fill = pal.color(QPalette::Base);
        QColor text = pal.color(QPalette::Text);
        if (selected) {
            fill = pal.color(QPalette::Highlight);
            text = pal.color(QPalette::HighlightedText);
        } else if (full) {
            fill = QColor(0xE5, 0x39, 0x35);
            text = Qt::white;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(selected ? pal.color(QPalette::Highlight).darker(130)
                                 : pal.color(QPalette::Mid));
        painter->setBrush(fill);
        // The half-pixel inset puts the one-pixel antialiased border on whole pixels.
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);

        const QFont small = cardFont(option.font);
        QFont bold = small;
        bold.setBold(true);
        // The 1.15 factor matches the 115/100 title height that cardSize reserves.
        bold.setPointSizeF(small.pointSizeF() * 1.15);
        const QFontMetrics lineMetrics(small);
        const QFontMetrics titleMetrics(bold);
        QRect line = card.adjusted(kCardMargin, kCardMargin, -kCardMargin, 0);
        line.setHeight(titleMetrics.height());
        painter->setPen(text);
        painter->setFont(bold);
        painter->drawText(
            line, Qt::AlignHCenter | Qt::AlignVCenter,
            titleMetrics.elidedText(value(row, "ODANO"), Qt::ElideRight, line.width()));
        // On red or selected cards, the rule under the title uses the text colour so it stays
        // visible.
        painter->setPen(selected || full ? text : pal.color(QPalette::Mid).darker(150));
        painter->drawLine(line.left() + 2, line.bottom() + 1, line.right() - 2, line.bottom() + 1);
        painter->setFont(small);
        // Below the title and a 2 px gap come three lines of the small font's height, which is the
        // space cardSize allows for.
        line.translate(0, line.height() + 2);
        line.setHeight(lineMetrics.height());
        const QList<std::pair<const char *, const char *>> rows{
            {"Blok", "BLOK"}, {"Kat", "KAT"}, {"Kalan", "KALAN"}};
        for (const auto &[caption, field] : rows) {
            painter->setPen(text);
            painter->drawText(line, Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8(caption));
            QFont valueFont = small;
            valueFont.setBold(true);
            painter->setFont(valueFont);
            // The value is right-aligned on the same line as its left-aligned caption.
            painter->drawText(line, Qt::AlignRight | Qt::AlignVCenter, value(row, field));
            painter->setFont(small);
            line.translate(0, line.height());
        }
        painter->restore();
    }

    // The rows the card does not show: type, position, view, total and sold.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const int row = index.row();
        const QList<std::pair<const char *, const char *>> rows{{"Tipi", "ODATIPI"},
                                                                {"Konum", "KONUMU"},
                                                                {"Manzara", "MANZARA"},
                                                                {"Toplam", "TOPLAM"},
                                                                {"Satılan", "SATILAN"}};
        // Values are HTML-escaped because the tooltip is shown as rich text.
        QStringList lines{QStringLiteral("<b>%1</b>").arg(value(row, "ODANO").toHtmlEscaped())};
        for (const auto &[caption, field] : rows)
            lines.append(QStringLiteral("%1: %2").arg(QString::fromUtf8(caption),
                                                      value(row, field).toHtmlEscaped()));
        QToolTip::showText(event->globalPos(), lines.join(QStringLiteral("<br>")), view);
        return true;
    }

private:
    // A null value shows as empty. A double is printed without decimals, so 35.0 shows as "35".
    QString value(int row, const char *field) const
    {
        const QVariant v = m_grid->rowValue(row, QLatin1String(field));
        if (v.isNull())
            return {};
        if (v.metaType().id() == QMetaType::Double)
            return QString::number(v.toDouble(), 'f', 0);
        return v.toString();
    }

    QPointer<DataGrid> m_grid;
};

} // namespace

RoomCardView::RoomCardView(DataGrid *grid, QWidget *parent)
    : QListView(parent)
    , m_grid(grid)
    , m_dataSet(grid->dataSet())
{
    setObjectName(QStringLiteral("cxStdCard"));
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSpacing(3);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setItemDelegate(new RoomCardDelegate(grid, this));
    setModel(grid->model());
    // qMax keeps the column at 0 when columnOf gives a negative result.
    setModelColumn(qMax(0, grid->columnOf(QStringLiteral("ODANO"))));
    setMouseTracking(true);
    connect(this, &QListView::doubleClicked, this,
            [this](const QModelIndex &index) { emit rowActivated(index.row()); });
    // After each reset, the ODANO column is looked up again and the current card is moved back to
    // the dataset's row.
    connect(model(), &QAbstractItemModel::modelReset, this, [this] {
        setModelColumn(qMax(0, m_grid->columnOf(QStringLiteral("ODANO"))));
        followDataSet();
    });
    // The handle is kept so the destructor can remove the hook, and the dataset then stops calling
    // into a destroyed view.
    if (m_dataSet)
        m_scrollHook = m_dataSet->afterScroll.add([this](TDDSet &) { followDataSet(); });
}

RoomCardView::~RoomCardView()
{
    if (m_dataSet)
        m_dataSet->afterScroll.remove(m_scrollHook);
}

// Worked case: with a font height of 12, the title is 12*115/100+2 = 15, and the card height is 6
// + 15 + 4 + 36 + 2 = 63.
QSize RoomCardView::cardSize(const QFontMetrics &metrics)
{
    const int title = metrics.height() * 115 / 100 + 2;
    return {CardWidth, kCardMargin * 2 + title + 4 + metrics.height() * 3 + 2};
}

void RoomCardView::showEvent(QShowEvent *event)
{
    QListView::showEvent(event);
    // Syncing on show makes a card view opened after the list moved start on, and scroll to, the
    // dataset's current row.
    followDataSet();
}

void RoomCardView::followDataSet()
{
    if (m_following || !m_dataSet || !model() || !m_dataSet->isActive())
        return;
    const int row = m_dataSet->currentRow();
    // A dataset row outside the model's range is ignored rather than selected.
    if (row < 0 || row >= model()->rowCount())
        return;
    const QModelIndex target = model()->index(row, modelColumn());
    if (currentIndex() == target)
        return;
    // The flag stops the currentChanged that setCurrentIndex triggers from writing the row back
    // into the dataset.
    m_following = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
    m_following = false;
}

void RoomCardView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QListView::currentChanged(current, previous);
    // Nothing is written when the card is already on the dataset's current row, or while the view
    // itself is following the dataset.
    if (m_following || !m_dataSet || !current.isValid() || !m_dataSet->isActive()
        || current.row() == m_dataSet->currentRow())
        return;
    m_following = true;
    QString error;
    // When CatchStop reports a failure with a message, the message is shown; a failure with an
    // empty message passes silently.
    if (!CatchStop([this, &current] { m_dataSet->setCurrentRow(current.row()); }, &error)
        && !error.isEmpty())
        Prompts().showError(error);
    m_following = false;
}

void RoomCardView::keyPressEvent(QKeyEvent *event)
{
    // Return or Enter on a valid card is consumed as an activation; every other key goes to
    // QListView.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && currentIndex().isValid()) {
        emit rowActivated(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
