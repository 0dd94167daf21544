/*
 * Draws page boundaries over a non-wrapping plain text view, where each text block is one line and
 * a dashed rule goes above every block whose number is a positive multiple of the page length.
 */
#include "reports/ui/PageBreakTextEdit.h"

#include <QPainter>
#include <QTextBlock>

PageBreakTextEdit::PageBreakTextEdit(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void PageBreakTextEdit::setLinesPerPage(int lines)
{
    // Values below 3, zero and negatives included, switch the rules off; the viewport repaints
    // either way.
    m_linesPerPage = lines >= 3 ? lines : 0;
    viewport()->update();
}

QList<int> PageBreakTextEdit::pageStarts() const
{
    QList<int> starts;
    if (m_linesPerPage == 0)
        return starts;
    // Example: 60 lines per page and 130 lines give 60 and 120, while a text of 60 lines or fewer
    // gives none.
    for (int line = m_linesPerPage; line < document()->blockCount(); line += m_linesPerPage)
        starts.append(line);
    return starts;
}

void PageBreakTextEdit::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (m_linesPerPage == 0)
        return;
    QPainter painter(viewport());
    painter.setPen(QPen(QColor(0x4a, 0x7f, 0xb0), 1, Qt::DashLine));
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(offset);
        // Painting stops at the first block below the repainted area.
        if (box.top() > event->rect().bottom())
            break;
        const int number = block.blockNumber();
        if (number > 0 && number % m_linesPerPage == 0)
            painter.drawLine(QPointF(0, box.top()), QPointF(viewport()->width(), box.top()));
    }
}
