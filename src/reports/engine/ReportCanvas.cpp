/*
 * Paints report pages on two kinds of output and measures text the same way for both.
 * PainterCanvas scales a QPainter once per page, so design pixels at 96 per inch land at the
 * device's resolution. HtmlCanvas writes each object as an absolutely placed div inside one div
 * per page. Its constructor opens the HTML document and its destructor closes it, so every page
 * must be begun and ended while the canvas lives. MeasureTextHeight works on a fixed 96-dpi image,
 * so stretch heights do not depend on the output device.
 */
#include "reports/engine/ReportCanvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextStream>

namespace {

// The 2 pixels kept clear left and right of text; the HTML style's "padding:0 2px" and
// MeasureTextHeight use the same amount.
constexpr double kTextPadding = 2.0;

int textFlags(const TextStyle &style)
{
    return int(style.alignment) | (style.wordWrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

QString cssColor(const QColor &color)
{
    return color.name(QColor::HexRgb);
}

QString cssNumber(double value)
{
    return QString::number(value, 'f', 1);
}

QString boxStyle(const QRectF &rect)
{
    return QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;")
        .arg(cssNumber(rect.left()), cssNumber(rect.top()), cssNumber(rect.width()),
             cssNumber(rect.height()));
}

// The device every measurement uses: 96 dots per inch, like the designs.
const QImage &measureDevice()
{
    // 3780 dots per metre is about 96 dots per inch (3780 × 0.0254 = 96.01).
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

} // namespace

PainterCanvas::PainterCanvas(QPainter &painter, double zoom)
    : m_painter(painter)
    , m_zoom(zoom)
{
}

void PainterCanvas::beginPage(const PageGeometry &)
{
    // Example: a 300-dpi printer at zoom 1 gives 300 / 96 = 3.125, so a 100-pixel-wide object
    // covers 312.5 device dots. The transform is reset first so that scales from earlier pages do
    // not multiply.
    m_scale = m_painter.device()->logicalDpiX() / 96.0 * m_zoom;
    m_painter.resetTransform();
    m_painter.scale(m_scale, m_scale);
    m_painter.setRenderHint(QPainter::Antialiasing, true);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
}

void PainterCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    m_painter.fillRect(rect, color);
}

void PainterCanvas::drawLine(const QLineF &line, const QColor &color, double width)
{
    QPen pen(color);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    m_painter.drawLine(line);
}

void PainterCanvas::drawText(const QRectF &rect, const TextStyle &style, const QString &text)
{
    if (text.isEmpty())
        return;
    // Example on that 300-dpi printer: 10 points become 3.2, and the painter's 3.125 scale turns
    // them back into 10 points on paper.
    QFont font = style.font;
    // Point sizes are designed at 96 dots per inch; the painter's scale does the rest.
    font.setPointSizeF(style.font.pointSizeF() * 96.0 / m_painter.device()->logicalDpiY());
    m_painter.setFont(font);
    m_painter.setPen(style.color);
    const QRectF inner = rect.adjusted(kTextPadding, 0, -kTextPadding, 0);
    // Without Qt::TextDontClip the text stays inside its rectangle.
    m_painter.drawText(inner, textFlags(style), text);
}

void PainterCanvas::drawImage(const QRectF &rect, const QImage &image, bool keepAspect)
{
    if (image.isNull())
        return;
    QRectF target = rect;
    // With keepAspect the image keeps its proportions, fitted inside rect and centred in it;
    // otherwise it is stretched to fill rect.
    if (keepAspect) {
        const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(0, 0), size);
        target.moveCenter(rect.center());
    }
    m_painter.drawImage(target, image);
}

HtmlCanvas::HtmlCanvas(QTextStream &out, const QString &title)
    : m_out(out)
{
    // The title is escaped. The CSS stacks the pages on a grey background and drops that
    // background and the gaps when printing.
    m_out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << title.toHtmlEscaped()
          << "</title>\n<style>\n"
          << "body{background:#888;margin:0;padding:12px;}\n"
          << ".page{position:relative;background:#fff;margin:0 auto 12px auto;overflow:hidden;"
             "page-break-after:always;}\n"
          << ".o{position:absolute;overflow:hidden;box-sizing:border-box;padding:0 2px;"
             "line-height:1.15;}\n"
          << "@media print{body{background:none;padding:0;}.page{margin:0;}}\n"
          << "</style></head><body>\n";
}

HtmlCanvas::~HtmlCanvas()
{
    // Because the document is closed and flushed only here, the HTML is complete only once the
    // canvas is destroyed.
    m_out << "</body></html>\n";
    m_out.flush();
}

void HtmlCanvas::beginPage(const PageGeometry &page)
{
    m_out << "<div class=\"page\" style=\"width:" << cssNumber(page.widthPx())
          << "px;height:" << cssNumber(page.heightPx()) << "px;\">\n";
}

void HtmlCanvas::endPage()
{
    m_out << "</div>\n";
}

void HtmlCanvas::fillRect(const QRectF &rect, const QColor &color)
{
    m_out << "<div class=\"o\" style=\"" << boxStyle(rect) << "background:" << cssColor(color)
          << ";\"></div>\n";
}

void HtmlCanvas::drawLine(const QLineF &line, const QColor &color, double width)
{
    // A line becomes a thin box. The longer side of its bounding box decides the direction, and
    // the shorter side is replaced by the pen width, so the box grows down or right from the line.
    // Example: (10,50) to (200,50) gives a box 190 wide and width high at top 50.
    const QRectF box = QRectF(line.p1(), line.p2()).normalized();
    const bool horizontal = box.height() < box.width();
    QRectF rect = box;
    if (horizontal)
        rect.setHeight(width);
    else
        rect.setWidth(width);
    m_out << "<div class=\"o\" style=\"" << boxStyle(rect) << "background:" << cssColor(color)
          << ";padding:0;\"></div>\n";
}

void HtmlCanvas::drawText(const QRectF &rect, const TextStyle &style, const QString &text)
{
    if (text.isEmpty())
        return;
    const Qt::Alignment horizontal = style.alignment & Qt::AlignHorizontal_Mask;
    // Right, then centre, then justify are checked, and the first flag found is used; anything
    // else is left.
    const char *align = horizontal & Qt::AlignRight     ? "right"
                        : horizontal & Qt::AlignHCenter ? "center"
                        : horizontal & Qt::AlignJustify ? "justify"
                                                        : "left";
    const QFont &font = style.font;
    // The designed point size is written as CSS points, which browsers map at 96 pixels per inch,
    // as the designs do. "pre" keeps spaces and line breaks, and "pre-wrap" also wraps.
    m_out << "<div class=\"o\" style=\"" << boxStyle(rect) << "font-family:'" << font.family()
          << "';font-size:" << cssNumber(font.pointSizeF()) << "pt;color:" << cssColor(style.color)
          << ";text-align:" << align << ';' << (font.bold() ? "font-weight:bold;" : "")
          << (font.italic() ? "font-style:italic;" : "")
          << (font.underline() ? "text-decoration:underline;" : "")
          << (style.wordWrap ? "white-space:pre-wrap;" : "white-space:pre;") << "\">"
          << text.toHtmlEscaped() << "</div>\n";
}

void HtmlCanvas::drawImage(const QRectF &rect, const QImage &image, bool keepAspect)
{
    if (image.isNull())
        return;
    // The image is embedded as a PNG data URI, so the page needs no files beside it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    m_out << "<img class=\"o\" style=\"" << boxStyle(rect) << "padding:0;"
          << (keepAspect ? "object-fit:contain;" : "object-fit:fill;")
          << "\" src=\"data:image/png;base64," << png.toBase64() << "\">\n";
}

double MeasureTextHeight(const TextStyle &style, double width, const QString &text)
{
    if (text.isEmpty())
        return 0;
    // Text is measured in the width left after padding, at least 1, and an effectively unlimited
    // height; 2 is added to the result.
    const QFontMetricsF metrics(style.font, &measureDevice());
    const QRectF bounds = metrics.boundingRect(
        QRectF(0, 0, qMax(1.0, width - 2 * kTextPadding), 1e6), textFlags(style), text);
    return bounds.height() + 2;
}
