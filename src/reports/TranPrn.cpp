/*
 * Prints a file raw on a CUPS printer. createJob creates an empty job on the local server, and
 * Print streams the file into that job as one raw document in fixed-size blocks. A failure after
 * the job exists cancels the job and goes through fail, which records lastError and then raises
 * the matching event or shows the message. TranPrn1 returns one shared instance that leaves
 * message display to its caller.
 */
#include "reports/TranPrn.h"

#include "core/Prompts.h"

#include <QCoreApplication>
#include <QFile>

#include <cups/cups.h>

namespace {

constexpr qint64 kBlockSize = 4096;

// Creates an empty job on the printer's queue; 0 when the queue does not take it.
int createJob(const QByteArray &printer, const QByteArray &title)
{
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                     "/printers/%s", printer.constData());
    ipp_t *request = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.constData());
    ipp_t *response = cupsDoRequest(CUPS_HTTP_DEFAULT, request,
                                    (QByteArrayLiteral("/printers/") + printer).constData());
    int job = 0;
    // Any status up to and including the conflicting-attributes success counts. A response without
    // a job-id keeps the job at 0, which means failure.
    if (response && ippGetStatusCode(response) <= IPP_STATUS_OK_CONFLICTING) {
        if (ipp_attribute_t *id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
            job = ippGetInteger(id, 0);
    }
    ippDelete(response);
    return job;
}

} // namespace

// The message is the fixed text followed by `why` or the server's last error in parentheses. A set
// event takes precedence over the message box. Always returns false, so callers can return its
// result.
bool TTranPrn::fail(const Event &event, const char *message, const QString &why)
{
    m_lastError = QString::fromLatin1(message);
    const QString reason = why.isEmpty() ? QString::fromUtf8(cupsLastErrorString()) : why;
    if (!reason.isEmpty())
        m_lastError += QStringLiteral(" (") + reason + QLatin1Char(')');
    if (event)
        event(*this);
    else if (DefaultMessage)
        ShowError(m_lastError);
    return false;
}

bool TTranPrn::Print()
{
    m_lastError.clear();
    if (OnBeforePrint)
        OnBeforePrint(*this);
    const QByteArray printer = PrinterName.toUtf8();
    const QByteArray title = (DocumentName.isEmpty() ? FileName : DocumentName).toUtf8();
    // An empty printer name never contacts the server and fails as an open error.
    const int job = printer.isEmpty() ? 0 : createJob(printer, title);
    if (job == 0)
        return fail(OnOpenPrinterError, "Error:OpenPrinter!");
    // Used on each failure between creating the job and finishing the document, so no half-sent
    // job stays queued.
    auto cancel = [&] { cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.constData(), job, 0); };
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        cancel();
        return fail(OnOpenFileError, "Error:OpenFile!", file.errorString());
    }
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.constData(), job, title.constData(),
                          CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        cancel();
        return fail(OnStartDocPrinterError, "Error:StartDocPrinter!");
    }
    while (!file.atEnd()) {
        QCoreApplication::processEvents();
        const QByteArray block = file.read(kBlockSize);
        // The event fires once per byte already read; e.g. a full block triggers it 4096 times,
        // before the block is sent.
        if (OnAfterReadByte) {
            for (qsizetype i = 0; i < block.size(); ++i)
                OnAfterReadByte(*this);
        }
        // An empty read before the end of the file also counts as a write failure. The document is
        // closed before the job is cancelled.
        if (block.isEmpty()
            || cupsWriteRequestData(CUPS_HTTP_DEFAULT, block.constData(), size_t(block.size()))
                   != HTTP_STATUS_CONTINUE) {
            cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData());
            cancel();
            return fail(OnWritePrinterError, "Error:WritePrinter!");
        }
    }
    // A bad end status is reported as a write error without cancelling the job.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.constData()) != IPP_STATUS_OK)
        return fail(OnWritePrinterError, "Error:EndDocPrinter!");
    if (OnAfterPrint)
        OnAfterPrint(*this);
    return true;
}

// Created once, on the first call.
TTranPrn &TranPrn1()
{
    static TTranPrn printer = [] {
        TTranPrn p;
        p.DefaultMessage = false;
        return p;
    }();
    return printer;
}
