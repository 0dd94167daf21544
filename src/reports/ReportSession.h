#pragma once

#include <QString>

#include <functional>

class TDDSet;

// Session values of report running, shared by the report runners, the filter form and the text
// report engine.

// Output of text and list reports: 0 screen, 1 "Ekran II", 2 spreadsheet, 3 text file, 4 the
// layout for editing, 5 report design or XML, 9 raw printer. Starts from the station setting
// "Printer" / "Listeden Çıktı Türü (...)" once the configuration is read (ReadStartupSettings).
int &OutputKind();
extern QString ReportTitleText;
extern QString ReportConditionsText;
// The second title line ("UNVAN2"); starts from Database.ini "Rapor Tasarim" / "Raporda Standart
// Unvan2".
QString &SecondTitleText();
extern QString CompanyTitleText; // empty in this system
// The extra condition of the open filter form (its EkSQL); empty when none is open.
extern QString ReportFilterConditions;

// The two page heading lines kept by the last text report for raw printing.
struct PageHeadings
{
    QString line1;
    QString line2;
    bool known() const { return !line1.isEmpty() || !line2.isEmpty(); }
};
extern PageHeadings LastTextReportHeadings;

// The report engine's runners, installed by the report catalogue: converting a text layout to
// a report design ("Ekran II") and running a design over a data set. Without them those output
// kinds show the text report on screen.
struct ReportEngineRunners
{
    std::function<void(const QString &layoutName, TDDSet *headerSet)> convertTextLayout;
    std::function<void(const QString &designName, TDDSet *dataSet)> runQueryDesign;
};
ReportEngineRunners &ReportRunners();

// Puts the values above back to their start (between tests, on a new sign-in).
void ResetReportSession();
