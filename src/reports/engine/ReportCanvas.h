#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QString>

class QPainter;
class QTextStream;

// The size of one output page: paper in millimetres (already turned for landscape).
struct PageGeometry
{
    double widthMm = 210;
    double heightMm = 297;
    bool landscape = false;

    double widthPx() const { return widthMm * 96.0 / 25.4; }
    double heightPx() const { return heightMm * 96.0 / 25.4; }
};

struct TextStyle
{
    QFont font; // point size as designed (at 96 dots per inch)
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap = true;
};

// Where the engine paints a page. Coordinates are pixels of 96 per inch from the page's top
// left corner (margins included).
class ReportCanvas
{
public:
    virtual ~ReportCanvas() = default;
    virtual void beginPage(const PageGeometry &page) = 0;
    virtual void endPage() {}
    virtual void fillRect(const QRectF &rect, const QColor &color) = 0;
    virtual void drawLine(const QLineF &line, const QColor &color, double width) = 0;
    // The text inside `rect`, clipped to it.
    virtual void drawText(const QRectF &rect, const TextStyle &style, const QString &text) = 0;
    virtual void drawImage(const QRectF &rect, const QImage &image, bool keepAspect) = 0;
};

// Painting on a QPainter whose device is a page (PDF, printer, an image of the preview):
// design pixels are scaled to the device's resolution times `zoom`.
class PainterCanvas : public ReportCanvas
{
public:
    explicit PainterCanvas(QPainter &painter, double zoom = 1.0);
    void beginPage(const PageGeometry &page) override;
    void fillRect(const QRectF &rect, const QColor &color) override;
    void drawLine(const QLineF &line, const QColor &color, double width) override;
    void drawText(const QRectF &rect, const TextStyle &style, const QString &text) override;
    void drawImage(const QRectF &rect, const QImage &image, bool keepAspect) override;

private:
    QPainter &m_painter;
    double m_zoom;
    double m_scale = 1;
};

// An HTML document: one box per page, every object at its place.
class HtmlCanvas : public ReportCanvas
{
public:
    HtmlCanvas(QTextStream &out, const QString &title);
    ~HtmlCanvas() override;
    void beginPage(const PageGeometry &page) override;
    void endPage() override;
    void fillRect(const QRectF &rect, const QColor &color) override;
    void drawLine(const QLineF &line, const QColor &color, double width) override;
    void drawText(const QRectF &rect, const TextStyle &style, const QString &text) override;
    void drawImage(const QRectF &rect, const QImage &image, bool keepAspect) override;

private:
    QTextStream &m_out;
};

// The height the text needs in `width` pixels (for objects that stretch).
double MeasureTextHeight(const TextStyle &style, double width, const QString &text);
