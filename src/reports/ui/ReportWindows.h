#pragma once

#include "reports/DefaultLayouts.h"

#include <QList>

class DataGrid;
class TFStdDev;

// Installs the report windows: the outputs of text reports (the output window, the text file
// dialog, the raw printer choice), the settings dialog "TFPrnSetup" as a form class, and the
// standard form's list print ("AListele": the form's ".Lst" layout, made when missing) and its
// spreadsheet transfer ("AElExcel", in "Araçlar").
void RegisterReportWindows();

// The columns of a grid as they show, in their order.
QList<ListLayoutColumn> GridLayoutColumns(const DataGrid &grid);
// The standard form's list as a text report, and its active list to a spreadsheet.
void PrintStdFormList(TFStdDev &form);
void ExportStdFormList(TFStdDev &form);
