#pragma once

#include "reports/ReportSession.h"

#include <QString>
#include <QStringList>

class TDDSet;

// Where a text report goes once it is expanded. The report windows install the real outputs
// (ReportWindows.h); tests install their own; without either, outputs only go to the log.
class TextReportOutputs
{
public:
    virtual ~TextReportOutputs() = default;
    // The report output window (TFCikti), modal; `lines` keep their printer codes.
    virtual void showOnScreen(const QString &caption, const QStringList &lines) = 0;
    // Asks for a text file and saves the lines (without printer codes) into it.
    virtual void saveTextFile(const QStringList &lines) = 0;
    // Chooses the raw printer (the one named, else the dialog) and sends the lines.
    virtual void printRaw(const QStringList &lines, const PageHeadings &headings,
                          const QString &printerName)
        = 0;
    // Opens a layout file for editing.
    virtual void openLayoutForEditing(const QString &path) = 0;
};
// Installs `outputs` (not owned); nullptr restores the headless default.
void SetTextReportOutputs(TextReportOutputs *outputs);
TextReportOutputs &ReportOutputs();

// Expands the layout "Tsr/<name>" over the header data set's current row and the row data set
// (either may be null) and sends it to the output OutputKind() names. True when the layout was
// processed or handed to an output; false when only the layout editor was opened. A missing
// layout, a failing statement of the layout or a stop at a missing field raise EException.
bool PrintTextReport(const QString &name, TDDSet *headerSet, TDDSet *rowSet,
                     const QString &printerName = QString());

// A layout file's lines: UTF-8 (with or without a byte-order mark), else Windows-1254.
QStringList ReadLayoutLines(const QByteArray &bytes);
// The data set of the statement the last layout brought (the shared report query).
TDDSet *ReportStatementDataSet();
