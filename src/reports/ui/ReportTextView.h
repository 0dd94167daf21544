#pragma once

#include <QAbstractScrollArea>
#include <QStringList>

// The output window's text: a read-only view of report lines that paints only the lines on
// screen, so that a report of a hundred thousand lines opens as fast as a short one. Lines are
// drawn unwrapped in the widget's font, with a dashed line where a page of the page printer ends
// (every `linesPerPage` lines; none below 3). Whole lines are selected with the mouse or
// Shift + arrows and copied with Ctrl+C; Ctrl+A selects every line.
class ReportTextView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit ReportTextView(QWidget *parent = nullptr);

    void setLines(const QStringList &lines);
    const QStringList &lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }

    void setLinesPerPage(int lines);
    int linesPerPage() const { return m_linesPerPage; }
    // Line numbers (from 0) that start a new page.
    QList<int> pageStarts() const;

    // The top of `line` in the viewport (negative above it).
    int lineTop(int line) const;
    void scrollToLine(int line);
    void selectAll();
    // The selected lines, one per line; empty without a selection.
    QString selectedText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int lineHeight() const;
    int lineAt(int y) const;
    void updateScrollBars();
    void moveCursor(int line, bool extend);

    QStringList m_lines;
    qsizetype m_widest = 0; // characters of the longest line
    int m_linesPerPage = 0;
    int m_anchor = -1; // selection: the lines from m_anchor to m_cursor
    int m_cursor = -1;
};
