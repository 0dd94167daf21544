/*
 * Shows one page of a prepared report, kept as a single image drawn at the current zoom.
 * setReport, setPage, setZoom, fitWidth and refresh each settle the page and zoom and then call
 * render(). render() paints the page into m_image, or leaves it null when there is no report or no
 * page, and resizes the inner ReportPageWidget. That widget reads the same image by reference and
 * paints it centred on a grey backdrop with a drop shadow. Page keys and Ctrl+Home/End turn pages;
 * any other key goes to the scroll area.
 */
#include "reports/ui/ReportPageView.h"

#include "reports/engine/ReportLayout.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

class ReportPageWidget : public QWidget
{
public:
    explicit ReportPageWidget(const QImage &image, QWidget *parent)
        : QWidget(parent)
        , m_image(image)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x80, 0x86, 0x8c));
        if (m_image.isNull())
            return;
        // The page is centred horizontally and sits 12 pixels below the top. render() adds 24
        // pixels to the widget's size so that the same margin is left below the page.
        const QPoint origin((width() - m_image.width()) / 2, 12);
        // The shadow is a translucent black rectangle the size of the page, offset 3 pixels right
        // and down and drawn before the page, so only its right and bottom edges show.
        painter.fillRect(QRect(origin + QPoint(3, 3), m_image.size()), QColor(0, 0, 0, 70));
        painter.drawImage(origin, m_image);
    }

private:
    // A reference to the view's m_image, so each render() shows at the next paint without the
    // image being handed over. m_image is declared before m_widget, so it exists when the
    // constructor binds this reference.
    const QImage &m_image;
};

ReportPageView::ReportPageView(QWidget *parent)
    : QScrollArea(parent)
    , m_widget(new ReportPageWidget(m_image, this))
{
    setObjectName(QStringLiteral("PreviewPage"));
    setWidget(m_widget);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter);
    setFocusPolicy(Qt::StrongFocus);
    setBackgroundRole(QPalette::Dark);
}

void ReportPageView::setReport(PreparedReport *report)
{
    m_report = report;
    m_page = 0;
    render();
}

int ReportPageView::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

void ReportPageView::setPage(int page)
{
    const int bounded = qBound(0, page, qMax(0, pageCount() - 1));
    // Staying on the same page normally does nothing, but a null image (first show, or an empty
    // report) still renders.
    if (bounded == m_page && !m_image.isNull())
        return;
    m_page = bounded;
    render();
    verticalScrollBar()->setValue(0);
    emit pageChanged(m_page);
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = qBound(0.25, zoom, 4.0);
    render();
}

void ReportPageView::fitWidth()
{
    if (!m_report || pageCount() == 0)
        return;
    const double width = m_report->pageGeometry(m_page).widthPx();
    // The 40 pixels leave room for the margins and shadow. For example, a 840-pixel viewport and
    // an 800-pixel page give a zoom of 1.0, which setZoom keeps within 0.25 to 4.
    setZoom((viewport()->width() - 40) / width);
}

void ReportPageView::refresh()
{
    m_page = qBound(0, m_page, qMax(0, pageCount() - 1));
    render();
}

void ReportPageView::render()
{
    if (!m_report || pageCount() == 0) {
        m_image = QImage();
        m_widget->resize(viewport()->size());
        m_widget->update();
        return;
    }
    const PageGeometry geometry = m_report->pageGeometry(m_page);
    QImage image(qRound(geometry.widthPx() * m_zoom), qRound(geometry.heightPx() * m_zoom),
                 QImage::Format_RGB32);
    // 3780 dots per metre is 96 dots per inch, applied to both axes.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    PainterCanvas canvas(painter, m_zoom);
    QString error;
    if (!m_report->renderPage(m_page, canvas, &error)) {
        // The transform is reset so the error text is laid out in image pixels, whatever transform
        // the canvas left behind.
        painter.resetTransform();
        painter.setPen(Qt::darkRed);
        painter.drawText(image.rect().adjusted(20, 20, -20, -20), Qt::TextWordWrap, error);
    }
    painter.end();
    m_image = image;
    m_widget->resize(qMax(viewport()->width(), image.width() + 24), image.height() + 24);
    m_widget->update();
}

void ReportPageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        setPage(m_page + 1);
        return;
    case Qt::Key_PageUp:
        setPage(m_page - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            setPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            // With no pages this asks for page -1, which setPage bounds to 0.
            setPage(pageCount() - 1);
            return;
        }
        break;
    default:
        break;
    }
    QScrollArea::keyPressEvent(event);
}
