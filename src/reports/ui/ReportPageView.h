#pragma once

#include <QImage>
#include <QScrollArea>

class PreparedReport;

// One page of a prepared report on screen, painted when it is shown (only the page on screen is
// kept, as an image at the current zoom).
class ReportPageView : public QScrollArea
{
    Q_OBJECT
public:
    explicit ReportPageView(QWidget *parent = nullptr);

    // The report stays the caller's; nullptr shows nothing.
    void setReport(PreparedReport *report);
    PreparedReport *report() const { return m_report; }
    int page() const { return m_page; }
    int pageCount() const;
    double zoom() const { return m_zoom; }

    void setPage(int page);
    void setZoom(double zoom);
    // The zoom at which the page fills the view's width.
    void fitWidth();
    // Paints the page again (after the report was prepared anew).
    void refresh();
    // The page as it shows now (for tests and screenshots).
    QImage pageImage() const { return m_image; }

signals:
    void pageChanged(int page);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void render();

    PreparedReport *m_report = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    QImage m_image;
    class ReportPageWidget *m_widget;
};
