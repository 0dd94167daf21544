#pragma once

#include "reports/ReportSession.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Raw printing of report lines on dot-matrix and line printers: the lines in the printer's code
// page, the printer codes as their bytes, page breaks with the column headings repeated on every
// page, sent as one raw job.

struct RawPrintSettings
{
    bool condensedStart = true; // character 15 after the first line
    int linesPerPage = 55;      // below 3: no page breaks
    bool formFeedAtEnd = true;
    QByteArray codepage = "CP857";
};
// The station's settings (section "Printer").
RawPrintSettings ReadRawPrintSettings();

// The lines of a job: a form feed ends every page of linesPerPage - 1 lines (the last line
// aside) and the two heading lines start the next page. Without `headings` the first line with
// "-- --" or "--  --" after the third line becomes the second heading and the line before it the
// first.
QStringList PaginateRawLines(QStringList lines, PageHeadings headings,
                             const RawPrintSettings &settings);
// The bytes of the job: every line in the code page, ended by CR LF.
QByteArray RawJobBytes(const QStringList &lines, const RawPrintSettings &settings);

// Writes the job to "Temp/Dokum<n>.Txt" (the file stays) and sends it to `printerName` with
// TranPrn1. A failure is shown with the print file's name. One job at a time: a second call
// while a job is being sent is refused. True when the printer took the job.
bool PrintLinesRaw(const QStringList &lines, const PageHeadings &headings,
                   const QString &printerName);
bool RawPrintBusy();
