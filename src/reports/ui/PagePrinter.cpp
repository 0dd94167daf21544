/*
 * Lays report lines onto printer pages. The font shrinks to fit, report lines are counted per
 * page, and once a '-' rule reveals the column headings every page gets a footer and the next one
 * repeats the headings. The page run's state lives in locals shared by the draw and footer
 * lambdas.
 */
#include "reports/ui/PagePrinter.h"

#include "reports/PrinterCodes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

int ReportLinesPerPage(int portraitLines, bool landscape)
{
    // Integer arithmetic: 75 portrait lines give 75 * 210 / 297 = 53 in landscape.
    return landscape ? portraitLines * 210 / 297 : portraitLines;
}

bool IsRuleOf(const QString &line, QChar mark)
{
    // Needs at least one blank and one mark, so a run of dashes without a blank is not a rule, but
    // ' --- ---' is.
    return line.contains(QLatin1Char(' ')) && line.contains(mark)
           && std::all_of(line.begin(), line.end(),
                          [mark](QChar c) { return c == QLatin1Char(' ') || c == mark; });
}

bool PrintReportPages(QPrinter &printer, const QStringList &reportLines,
                      const PagePrintSettings &settings)
{
    const QStringList lines = VisibleLines(reportLines);
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    int perPage = ReportLinesPerPage(settings.linesPerPage, landscape);
    if (perPage < 3)
        perPage = 0;
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const QRectF area(QPointF(0, 0),
                      printer.pageLayout().paintRectPixels(printer.resolution()).size());

    QFont font(settings.fontName);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(settings.fixedPitch);
    font.setPointSizeF(std::max(settings.fontSize, 4));
    qsizetype widest = 1;
    for (const QString &line : lines)
        widest = std::max(widest, line.size());
    {
        const QFontMetricsF metrics(font, &printer);
        // Five rows beyond the report lines leave room for the two repeated headings and the three
        // footer rows, and the scale only ever shrinks. Example: width 4000 px, 'M' 40 px wide and
        // a longest line of 120 characters give 4000 / 4800 = 0.83, so 9 pt becomes 7.5 pt.
        const double rows = perPage > 0 ? perPage + 5 : 0;
        double factor
            = area.width() / (metrics.horizontalAdvance(QLatin1Char('M')) * double(widest));
        if (rows > 0)
            factor = std::min(factor, area.height() / (metrics.lineSpacing() * rows));
        if (factor < 1)
            font.setPointSizeF(font.pointSizeF() * factor);
    }
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF metrics(font, &printer);
    const double step = metrics.lineSpacing();
    // Whole rows that fit at the final size, at least one; this count drives filling when no line
    // count is set and places the footer.
    const int fitting = std::max(1, int(area.height() / step));

    QString heading1;
    QString heading2;
    bool headingsKnown = false;
    bool boldNow = true;
    int page = 1;
    int onPage = 0; // report lines on this page
    int rowOnPage = 0;
    auto draw = [&](const QString &text, bool strong) {
        painter.setFont(strong ? bold : font);
        painter.drawText(QPointF(0, metrics.ascent() + step * rowOnPage++), text);
    };
    auto footer = [&] {
        rowOnPage = std::max(rowOnPage + 1, fitting - 2);
        draw(QStringLiteral(" ___________"), true);
        draw(QStringLiteral(" Sayfa : ") + QString::number(page), false);
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Only report lines count towards perPage, not repeated headings. When filling, three rows
        // are held back for the footer once headings exist. The first line never starts a page.
        const bool pageFull
            = perPage > 0 ? onPage == perPage : rowOnPage >= fitting - (headingsKnown ? 3 : 0);
        if (i > 0 && pageFull) {
            if (headingsKnown)
                footer();
            printer.newPage();
            ++page;
            onPage = 0;
            rowOnPage = 0;
            if (headingsKnown) {
                draw(heading1, false);
                draw(heading2, false);
            }
        }
        const QString &line = lines.at(i);
        // Lines are bold up to and including the first '-' rule; after it, a '=' rule turns bold
        // on again until the next '-' rule.
        if (headingsKnown && IsRuleOf(line, QLatin1Char('=')))
            boldNow = true;
        draw(line, boldNow);
        ++onPage;
        if (IsRuleOf(line, QLatin1Char('-'))) {
            heading1 = i > 0 ? lines.at(i - 1) : QString();
            heading2 = line;
            headingsKnown = true;
            boldNow = false;
        }
    }
    if (headingsKnown)
        footer();
    return painter.end();
}
