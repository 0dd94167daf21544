#pragma once

#include "reports/DefaultLayouts.h"

#include <QList>

class DataGrid;
class TFStdDev;

// Installs the report windows: the outputs of text reports (the output window, the text file
// dialog, the raw printer choice), the report engine's preview, printing, design editor and
// question, the runners of designs that text reports call, the settings dialog "TFPrnSetup" as
// a form class, and the standard form's report chooser ("AYazdir"), list print ("AListele":
// the output kind, then the form's ".Lst" layout, made when missing) and spreadsheet transfer
// ("AElExcel", in "Araçlar").
void RegisterReportWindows();

// The columns of a grid as they show, in their order.
QList<ListLayoutColumn> GridLayoutColumns(const DataGrid &grid);
// The standard form's list as a text report (after the output kind dialog), and its active list
// to a spreadsheet.
void PrintStdFormList(TFStdDev &form);
void ExportStdFormList(TFStdDev &form);
