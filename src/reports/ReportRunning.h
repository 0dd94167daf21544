#pragma once

#include "stdforms/DialogRules.h"

#include <QString>

#include <functional>

class ReportHost;
class TDDSet;

// Running report designs (".FR3" files, our own XML) and the menu reports (".RPR").

// What the runners show; the report windows install the real ones (RegisterReportWindows),
// tests their own. Without them a preview only goes to the log, printing and designing answer
// false and the report question answers "show".
class ReportWindows
{
public:
    virtual ~ReportWindows() = default;
    // The preview of host.prepared() (TFFastReport3), modal.
    virtual void preview(ReportHost &host) = 0;
    // Prints host.prepared() on `printer`; the print dialog comes first when asked for or when no
    // printer is named. False when nothing was printed.
    virtual bool print(ReportHost &host, const QString &printer, bool showDialog) = 0;
    // The design editor on host.design (saved to host.designPath), modal.
    virtual void design(ReportHost &host) = 0;
    // The report question (TFRSor).
    virtual ReportAction askAction() = 0;
};
// Installs `windows` (not owned); nullptr restores the headless default.
void SetReportWindows(ReportWindows *windows);
ReportWindows &CurrentReportWindows();

// The report query form (TFFilitre) that runs a menu report; while it is open the report
// question is not asked. Without one, a menu report runs as its file says, without conditions.
using ReportQueryFormRunner = std::function<void(const QString &fileName)>;
void SetReportQueryFormRunner(ReportQueryFormRunner runner);
// True while a report query form is open.
bool ReportQueryFormOpen();
void SetReportQueryFormOpen(bool open);

// The folder's design file path without regard to case ("FR3_en/" + name).
QString DesignFilePath(const QString &folderName, const QString &fileName);

// Runs the design `fileName` of the FastReport folder over the report query `dataSet` (frDB),
// with the detail queries of "SQLD" / "SQLD2". A missing design is offered for creation. Errors
// stop the run (EException); ReportTitleText and ReportConditionsText are cleared at the end.
void RunQueryFastReport(const QString &fileName, TDDSet *dataSet);

// Runs the design `fileName` over up to six data sets (frDB..frDB6), or over the data sets
// `host` already links. `printDirect` prints through the print dialog without the report
// question. A missing design is made from the built-in one and opened in the designer.
void RunFastReport(const QString &fileName, TDDSet *ds1, TDDSet *ds2 = nullptr,
                   TDDSet *ds3 = nullptr, TDDSet *ds4 = nullptr, TDDSet *ds5 = nullptr,
                   TDDSet *ds6 = nullptr, bool printDirect = false);
void RunFastReport(ReportHost &host, const QString &fileName, bool printDirect);

// Brings the menu report `fileName` (".RPR") up to `version`, checks the right and the
// "Raporlama Şifresi", and runs it through the report query form.
void OpenMenuReport(const QString &fileName, const QString &version);

// Runs a menu report without the query form: line 1 of the file is the statement, line 2 the
// output kind, the rest the layout (written to "Tsr"); the rows go to the output the kind names.
void RunMenuReportFile(const QString &fileName);

// Writes the design `FRName` of the base folder "FR3" over tFR..tFR3 into "Export/<FlName>":
// HTML for ExportType "HTML", PDF otherwise. Errors of filling and preparing are logged only.
// True when the file was written.
bool FRExport(const QString &FRName, const QString &FlName, const QString &ExportType, TDDSet *tFR,
              TDDSet *tFR2 = nullptr, TDDSet *tFR3 = nullptr);

// "Ekran II": the text list layout "Tsr/<layoutName>" as a report design over `dataSet`, saved
// as "<layout>.FR3" in the FastReport folder when there is none yet, then shown.
void ConvertTextLayoutToFastReport(const QString &layoutName, TDDSet *dataSet);

// Installs the runners above into ReportRunners() (text reports call them for output kinds 1
// and 5).
void InstallReportRunners();
