#pragma once

#include <QString>

#include <functional>

// Sends a file byte for byte to a printer of the print server (CUPS) as one raw job: the job is
// created on the printer, the file goes as one raw document, and the document is finished. The
// application keeps handling its events between blocks, so windows stay alive during long jobs.
// Each failure is reported through its event, else shown when DefaultMessage is set.
class TTranPrn
{
public:
    using Event = std::function<void(TTranPrn &)>;

    QString FileName;
    QString PrinterName;
    QString DocumentName; // the job's name; the file name when empty
    bool DefaultMessage = true;

    Event OnBeforePrint;
    Event OnAfterPrint;
    Event OnAfterReadByte;
    Event OnOpenPrinterError;
    Event OnOpenFileError;
    Event OnStartDocPrinterError;
    Event OnWritePrinterError; // also a document that does not end well

    bool Print();
    // The last failure: its message ("Error:OpenPrinter!"...) and the print server's reason.
    const QString &lastError() const { return m_lastError; }

private:
    // Reports a failure with the print server's reason, or `why` when given.
    bool fail(const Event &event, const char *message, const QString &why = QString());

    QString m_lastError;
};

// The data module's raw printer (DefaultMessage off: PrintLinesRaw shows its failures itself).
TTranPrn &TranPrn1();
