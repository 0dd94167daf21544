#pragma once

#include <QString>

class PreparedReport;
class QPrinter;
class QWidget;

// The ways a prepared report leaves the screen, each with a progress window that can stop it.

// Prints on `printer` as it is set up (all pages, or the dialog's range).
bool PrintPreparedReport(PreparedReport &report, QPrinter &printer, QWidget *parent);
// The named printer (the print dialog first when `showDialog` or when no printer is named).
bool PrintPreparedReport(PreparedReport &report, const QString &title, const QString &printer,
                         bool showDialog, QWidget *parent);
// Asks for a file in "Export" and writes the report as PDF or HTML; false when cancelled or
// failed (the failure is shown).
bool SaveReportAs(PreparedReport &report, const QString &title, bool html, QWidget *parent);
// Writes the report without asking; false with the failure shown.
bool WriteReportFile(PreparedReport &report, const QString &title, const QString &path, bool html,
                     QWidget *parent);
