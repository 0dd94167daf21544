/*
 * Shows report lines in a scroll area that paints only the lines in view. The vertical scroll bar
 * counts lines and the horizontal one counts pixels. updateScrollBars() sets both ranges from the
 * line count, the widest line and the font, so it must run again after setLines, a resize or a
 * font change. Selection is kept as two line indexes, m_anchor and m_cursor, where -1 means no
 * selection. The keyboard, the mouse and selectAll all move these two indexes; paintEvent
 * highlights the lines between them, and selectedText joins those lines.
 */
#include "reports/ui/ReportTextView.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {
constexpr int kMargin = 4;
}

ReportTextView::ReportTextView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

void ReportTextView::setLines(const QStringList &lines)
{
    m_lines = lines;
    m_widest = 0;
    for (const QString &line : m_lines)
        m_widest = std::max(m_widest, line.size());
    m_anchor = m_cursor = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollBars();
    viewport()->update();
}

void ReportTextView::setLinesPerPage(int lines)
{
    // Values below 3, including 0 and negatives, turn the page markers off.
    m_linesPerPage = lines >= 3 ? lines : 0;
    viewport()->update();
}

QList<int> ReportTextView::pageStarts() const
{
    QList<int> starts;
    if (m_linesPerPage == 0)
        return starts;
    for (int line = m_linesPerPage; line < lineCount(); line += m_linesPerPage)
        starts.append(line);
    return starts;
}

int ReportTextView::lineHeight() const
{
    return std::max(1, fontMetrics().lineSpacing());
}

int ReportTextView::lineTop(int line) const
{
    return kMargin + (line - verticalScrollBar()->value()) * lineHeight();
}

int ReportTextView::lineAt(int y) const
{
    // The result is clamped, so clicks in the top margin or below the last line select the first
    // or last line.
    const int line = verticalScrollBar()->value() + (y - kMargin) / lineHeight();
    return std::clamp(line, 0, std::max(0, lineCount() - 1));
}

void ReportTextView::scrollToLine(int line)
{
    QScrollBar *bar = verticalScrollBar();
    // Only whole lines count as shown. The view scrolls just enough to bring the line to the top
    // edge or the bottom edge.
    const int shown = std::max(1, (viewport()->height() - kMargin) / lineHeight());
    if (line < bar->value())
        bar->setValue(line);
    else if (line >= bar->value() + shown)
        bar->setValue(line - shown + 1);
}

void ReportTextView::updateScrollBars()
{
    const int shown = std::max(1, (viewport()->height() - kMargin) / lineHeight());
    // The maximum scroll value is the line count minus the lines that fit, so the last line can
    // reach the bottom but not go past it.
    verticalScrollBar()->setRange(0, std::max(0, lineCount() - shown));
    verticalScrollBar()->setPageStep(shown);
    verticalScrollBar()->setSingleStep(1);
    // The content width is estimated as the longest line's character count times the width of 'M'.
    // This is exact only for fixed-pitch fonts.
    const int width
        = int(m_widest) * fontMetrics().horizontalAdvance(QLatin1Char('M')) + 2 * kMargin;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(fontMetrics().horizontalAdvance(QLatin1Char('M')));
}

void ReportTextView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.setFont(font());
    const int height = lineHeight();
    const int ascent = fontMetrics().ascent();
    const int x = kMargin - horizontalScrollBar()->value();
    const int first = verticalScrollBar()->value();
    // One extra line covers a line that is only partly visible at the bottom. With no lines, last
    // is -1 and the loop does not run.
    const int last = std::min(lineCount() - 1, first + viewport()->height() / height + 1);
    const int selectedFrom = std::min(m_anchor, m_cursor);
    const int selectedTo = std::max(m_anchor, m_cursor);
    const QPen dashed(QColor(0x4a, 0x7f, 0xb0), 1, Qt::DashLine);
    for (int line = first; line <= last; ++line) {
        const int top = lineTop(line);
        const bool selected = m_anchor >= 0 && line >= selectedFrom && line <= selectedTo;
        if (selected) {
            painter.fillRect(QRect(0, top, viewport()->width(), height), palette().highlight());
            painter.setPen(palette().color(QPalette::HighlightedText));
        } else {
            painter.setPen(palette().color(QPalette::Text));
        }
        painter.drawText(x, top + ascent, m_lines.at(line));
        // The dashed marker is drawn on the top edge of each line that pageStarts() lists, so it
        // falls between the pages.
        if (m_linesPerPage > 0 && line > 0 && line % m_linesPerPage == 0) {
            painter.setPen(dashed);
            painter.drawLine(0, top, viewport()->width(), top);
        }
    }
    Q_UNUSED(event)
}

void ReportTextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportTextView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateScrollBars();
        viewport()->update();
    }
}

void ReportTextView::moveCursor(int line, bool extend)
{
    if (lineCount() == 0)
        return;
    const int previous = m_cursor;
    m_cursor = std::clamp(line, 0, lineCount() - 1);
    if (!extend)
        m_anchor = m_cursor;
    else if (m_anchor < 0)
        m_anchor = previous >= 0 ? previous : verticalScrollBar()->value();
    scrollToLine(m_cursor);
    viewport()->update();
}

void ReportTextView::keyPressEvent(QKeyEvent *event)
{
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const int page = verticalScrollBar()->pageStep();
    // Moves start from the cursor, or from the top visible line before anything has been selected.
    const int at = m_cursor >= 0 ? m_cursor : verticalScrollBar()->value();
    if (event->matches(QKeySequence::Copy)) {
        if (m_anchor >= 0)
            QApplication::clipboard()->setText(selectedText());
    } else if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        // Before a cursor exists, plain arrows only scroll. Shift, or an existing cursor, makes
        // them move the selection instead.
        if (extend || m_cursor >= 0)
            moveCursor(at + (event->key() == Qt::Key_Down ? 1 : -1), extend);
        else
            verticalScrollBar()->setValue(verticalScrollBar()->value()
                                          + (event->key() == Qt::Key_Down ? 1 : -1));
    } else if (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp) {
        const int step = event->key() == Qt::Key_PageDown ? page : -page;
        if (extend || m_cursor >= 0)
            moveCursor(at + step, extend);
        else
            verticalScrollBar()->setValue(verticalScrollBar()->value() + step);
    } else if (event->key() == Qt::Key_Home && (event->modifiers() & Qt::ControlModifier)) {
        moveCursor(0, extend);
    } else if (event->key() == Qt::Key_End && (event->modifiers() & Qt::ControlModifier)) {
        moveCursor(lineCount() - 1, extend);
    } else if (event->key() == Qt::Key_Home) {
        // Without Ctrl, Home and End scroll to the left and right ends of the lines.
        horizontalScrollBar()->setValue(0);
    } else if (event->key() == Qt::Key_End) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
    } else if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        QScrollBar *bar = horizontalScrollBar();
        bar->setValue(bar->value() + (event->key() == Qt::Key_Right ? 1 : -1) * bar->singleStep());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void ReportTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || lineCount() == 0) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int line = lineAt(event->position().toPoint().y());
    // Shift-click extends the current selection from its anchor; a plain click, or a Shift-click
    // with no selection, starts a new selection at the clicked line.
    if (!(event->modifiers() & Qt::ShiftModifier) || m_anchor < 0)
        m_anchor = line;
    m_cursor = line;
    viewport()->update();
}

void ReportTextView::mouseMoveEvent(QMouseEvent *event)
{
    // Dragging selects only after a left press has set an anchor.
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0)
        return;
    m_cursor = lineAt(event->position().toPoint().y());
    scrollToLine(m_cursor);
    viewport()->update();
}

void ReportTextView::selectAll()
{
    if (lineCount() == 0)
        return;
    m_anchor = 0;
    m_cursor = lineCount() - 1;
    viewport()->update();
}

QString ReportTextView::selectedText() const
{
    if (m_anchor < 0)
        return {};
    const int from = std::min(m_anchor, m_cursor);
    const int to = std::max(m_anchor, m_cursor);
    return m_lines.mid(from, to - from + 1).join(QLatin1Char('\n'));
}
