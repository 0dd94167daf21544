#pragma once

#include <QPlainTextEdit>

// The output window's text: plain lines without wrapping, with a dashed line drawn where a page
// of the page printer ends (every `linesPerPage` lines; none below 3).
class PageBreakTextEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit PageBreakTextEdit(QWidget *parent = nullptr);

    void setLinesPerPage(int lines);
    int linesPerPage() const { return m_linesPerPage; }
    // Line numbers (from 0) that start a new page.
    QList<int> pageStarts() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_linesPerPage = 0;
};
