/*
 * Sends a prepared report to a PDF file, an HTML file or any paged device such as a printer. PDF
 * and device output share paintPages, which gives each page its paper from the report's geometry,
 * opens one painter over the device and paints either in one in-order walk or page by page. HTML
 * output drives renderAll directly. A false from the progress callback stops any of them, and
 * failures come back through the error string, prefixed with the path for files.
 */
#include "reports/engine/ReportOutput.h"

#include "reports/engine/ReportLayout.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextStream>

namespace {

// The size always has the shorter side as width and the orientation carries landscape, so 297 x
// 210 mm marked landscape becomes a 210 x 297 mm size turned Landscape.
QPageLayout layoutOf(const PageGeometry &geometry)
{
    const QSizeF portrait(qMin(geometry.widthMm, geometry.heightMm),
                          qMax(geometry.widthMm, geometry.heightMm));
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       geometry.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Paints pages `first`..`last` (from 0) on a device that gets each page's paper first.
bool paintPages(PreparedReport &report, QPagedPaintDevice &device, int first, int last,
                QString *error, const ReportProgress &progress)
{
    const int pages = report.pageCount();
    // Progress is asked for the first page here because beforePage in renderAll only runs before
    // the pages after it.
    if (progress && !progress(first, pages)) {
        *error = QStringLiteral("Kullanıcı isteği ile durduruldu.");
        return false;
    }
    // The first page's paper is set before the painter begins; every later page sets its own just
    // before newPage.
    device.setPageLayout(layoutOf(report.pageGeometry(first)));
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = QStringLiteral("Çıktı aygıtı açılamadı.");
        return false;
    }
    PainterCanvas canvas(painter);
    QString message;
    bool ok = true;
    // A range that covers every page is painted in one in-order walk; any other range calls
    // renderPage for each page, and each call walks again from the nearest kept position.
    if (first == 0 && last >= report.pageCount() - 1) {
        ok = report.renderAll(
            canvas,
            [&](int page) {
                if (progress && !progress(page, pages))
                    return false;
                device.setPageLayout(layoutOf(report.pageGeometry(page)));
                return device.newPage();
            },
            &message);
    } else {
        for (int page = first; ok && page <= last; ++page) {
            if (page > first) {
                if (progress && !progress(page, pages)) {
                    ok = false;
                    break;
                }
                device.setPageLayout(layoutOf(report.pageGeometry(page)));
                device.newPage();
            }
            ok = report.renderPage(page, canvas, &message);
        }
    }
    painter.end();
    if (!ok)
        *error = message.isEmpty() ? QStringLiteral("Kullanıcı isteği ile durduruldu.") : message;
    return ok;
}

} // namespace

bool WriteReportPdf(PreparedReport &report, const QString &path, const QString &title,
                    QString *error, const ReportProgress &progress)
{
    if (report.pageCount() == 0) {
        *error = QStringLiteral("Raporda sayfa yok.");
        return false;
    }
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("DerevOzira"));
    QString message;
    if (!paintPages(report, writer, 0, report.pageCount() - 1, &message, progress)) {
        *error = path + QStringLiteral(": ") + message;
        return false;
    }
    return true;
}

bool WriteReportHtml(PreparedReport &report, const QString &path, const QString &title,
                     QString *error, const ReportProgress &progress)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = path + QStringLiteral(" yazılamadı: ") + file.errorString();
        return false;
    }
    QTextStream out(&file);
    QString message;
    bool ok = false;
    {
        // The block destroys the canvas before the stream is flushed and the file's error state is
        // checked. Progress is never asked before page 0 here.
        HtmlCanvas canvas(out, title);
        ok = report.renderAll(
            canvas, [&](int page) { return !progress || progress(page, report.pageCount()); },
            &message);
    }
    out.flush();
    if (!ok || file.error() != QFileDevice::NoError) {
        *error = path + QStringLiteral(": ") + (message.isEmpty() ? file.errorString() : message);
        return false;
    }
    return true;
}

bool PaintReportPages(PreparedReport &report, QPagedPaintDevice &device, QString *error,
                      int fromPage, int toPage, const ReportProgress &progress)
{
    if (report.pageCount() == 0) {
        *error = QStringLiteral("Raporda sayfa yok.");
        return false;
    }
    // Turns 1-based bounds into 0-based ones clamped to the page count, with 0 or less meaning the
    // open end: with 5 pages, 3..10 becomes 2..4, and 7..2 becomes 4..1, which qMax turns into the
    // last page alone.
    const int first = fromPage > 0 ? qMin(fromPage, report.pageCount()) - 1 : 0;
    const int last = toPage > 0 ? qMin(toPage, report.pageCount()) - 1 : report.pageCount() - 1;
    return paintPages(report, device, first, qMax(first, last), error, progress);
}
