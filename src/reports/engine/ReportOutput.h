#pragma once

#include <QString>

#include <functional>

class PreparedReport;
class QPagedPaintDevice;

// The outputs of a prepared report; each paints the pages one after another, so a long report
// never holds more than the page being painted. False with a message naming the file.

// Told before each page (from 0) with the number of pages; false stops the output.
using ReportProgress = std::function<bool(int page, int pages)>;

// A PDF file (QPdfWriter); every page gets its own paper size and orientation.
bool WriteReportPdf(PreparedReport &report, const QString &path, const QString &title,
                    QString *error, const ReportProgress &progress = {});
// An HTML file: a box per page with every object at its place.
bool WriteReportHtml(PreparedReport &report, const QString &path, const QString &title,
                     QString *error, const ReportProgress &progress = {});
// Pages on a device that is already set up and not yet painted on (a QPrinter after its
// dialog); `fromPage` and `toPage` count from 1, 0 for all.
bool PaintReportPages(PreparedReport &report, QPagedPaintDevice &device, QString *error,
                      int fromPage = 0, int toPage = 0, const ReportProgress &progress = {});
