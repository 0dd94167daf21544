#pragma once

#include <QDateTime>
#include <QString>

class ReportRows;
class TDDSet;

// Spreadsheet and file export of any list. Workbooks are .xlsx files written row by row in
// constant memory: the heading block ("Vorlind", the company title, the date and time in the
// last column, the list name merged across row 3), the column titles on row 5, the data from
// row 6 and a row of sums under the number columns.

// Column letters of a 1-based column number: 1 "A", 27 "AA", 52 "AZ", 702 "ZZ"; n <= 0 gives
// "A", n >= 703 gives "ZZ".
QString ExcelColumnLetters(int column);
// The name without , \ / * [ ] ? ( ) : " ' and cut to 30 characters.
QString WorksheetName(const QString &name);

struct WorkbookLayout
{
    QString sheetName;
    QString title;        // row 3
    QString companyTitle; // A2
    QDateTime now;        // the date (row 1) and time (row 2) of the last column
    bool visibleFieldsOnly = true;
    bool backgroundColours = true;
};
// Writes the rows into a new workbook at `path` (replaced only once it is complete). False with
// the reason when it cannot be written.
bool WriteWorkbook(ReportRows &rows, const QString &path, const WorkbookLayout &layout,
                   QString *error);

// A list to a workbook named after it in "EXPORT", opened afterwards; a CSV file instead when
// the station says so; "EXPORT/TEST.xlsx" without opening when the station keeps Excel closed.
// Raises EException when there is nothing to send or the file cannot be written.
void ExportListToExcel(TDDSet *dataSet, const QString &name);
// All fields of a data set to a workbook with the sheet "Vorlind".
void ExportDataSetToExcel(TDDSet *dataSet, const QString &name);
// Semicolon-separated UTF-8 text (with a byte-order mark) of every field, from the data set's
// current row to its end, into "EXPORT/<NAME>.csv" (".XLS" and ".RPR" taken out of the name).
// Returns the file written.
QString ExportListToCsv(const QString &fileName, TDDSet *dataSet);
