/*
 * Sends a prepared report to a printer or to an HTML or PDF file, each behind a cancellable
 * progress window. Printing by name sets up a high-resolution QPrinter, shows QPrintDialog when
 * asked or when the printer is missing or invalid, then paints the chosen pages; saving proposes a
 * path in the program's Export folder and writes the file. Failures are shown with ShowError and,
 * like a cancelled dialog, make the functions return false.
 */
#include "reports/ui/ReportOutputDialogs.h"

#include "reports/engine/ReportLayout.h"
#include "reports/engine/ReportOutput.h"

#include "core/Prompts.h"
#include "core/settings/Paths.h"

#include <QApplication>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace {

// A progress window for long outputs; the output stops when it is cancelled.
class OutputProgress
{
public:
    // The bar runs from 0 to the page count known now, and the window appears only when the output
    // takes longer than 500 ms.
    OutputProgress(const QString &text, int pages, QWidget *parent)
        : m_dialog(text, QStringLiteral("Durdur"), 0, pages, parent)
    {
        m_dialog.setObjectName(QStringLiteral("FRaporIlerleme"));
        m_dialog.setWindowTitle(QStringLiteral("Rapor"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(500);
    }

    // The returned callable refers to this object, so it may only be used while the OutputProgress
    // lives; each caller here keeps both within one function call.
    ReportProgress callback()
    {
        // page is 0-based, so page 0 of 3 shows "Sayfa 1 / 3"; the maximum is reset each time in
        // case the count changes. Returning false after Durdur was pressed stops the output.
        return [this](int page, int pages) {
            m_dialog.setMaximum(pages);
            m_dialog.setValue(page);
            m_dialog.setLabelText(QStringLiteral("Sayfa %1 / %2").arg(page + 1).arg(pages));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};

} // namespace

bool PrintPreparedReport(PreparedReport &report, QPrinter &printer, QWidget *parent)
{
    OutputProgress progress(QStringLiteral("Rapor yazdırılıyor..."), report.pageCount(), parent);
    // 0 and 0 are passed unless the user chose a page range; then the printer's from and to pages
    // are used.
    int from = 0;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    QString error;
    if (!PaintReportPages(report, printer, &error, from, to, progress.callback())) {
        ShowError(error);
        return false;
    }
    return true;
}

bool PrintPreparedReport(PreparedReport &report, const QString &title, const QString &printer,
                         bool showDialog, QWidget *parent)
{
    QPrinter device(QPrinter::HighResolution);
    device.setDocName(title);
    if (!printer.isEmpty())
        device.setPrinterName(printer);
    // The dialog also appears when no printer is named or the named one is not valid here;
    // cancelling it prints nothing and returns false.
    if (showDialog || printer.isEmpty() || !device.isValid()) {
        QPrintDialog dialog(&device, parent);
        dialog.setObjectName(QStringLiteral("PrintDialog"));
        // qMax keeps the range valid for a report with no pages.
        dialog.setMinMax(1, qMax(1, report.pageCount()));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    return PrintPreparedReport(report, device, parent);
}

bool WriteReportFile(PreparedReport &report, const QString &title, const QString &path, bool html,
                     QWidget *parent)
{
    OutputProgress progress(QStringLiteral("Rapor kaydediliyor..."), report.pageCount(), parent);
    QString error;
    const bool written = html ? WriteReportHtml(report, path, title, &error, progress.callback())
                              : WriteReportPdf(report, path, title, &error, progress.callback());
    if (!written)
        ShowError(error);
    return written;
}

bool SaveReportAs(PreparedReport &report, const QString &title, bool html, QWidget *parent)
{
    const QString extension = html ? QStringLiteral(".html") : QStringLiteral(".pdf");
    // The proposal is the Export folder, the cleaned title (Rapor when empty) and the extension,
    // for example Rapor.pdf for an untitled PDF.
    const QString proposed = ProgramFolder(QStringLiteral("Export"))
                             + CleanFileName(title.isEmpty() ? QStringLiteral("Rapor") : title)
                             + extension;
    QFileDialog dialog(
        parent, html ? QStringLiteral("HTML Olarak Kaydet") : QStringLiteral("PDF Olarak Kaydet"),
        proposed, html ? QStringLiteral("HTML (*.html *.htm)") : QStringLiteral("PDF (*.pdf)"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Passed without its dot, so a name typed without an extension gets .html or .pdf.
    dialog.setDefaultSuffix(extension.mid(1));
    dialog.selectFile(proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return WriteReportFile(report, title, dialog.selectedFiles().constFirst(), html, parent);
}
