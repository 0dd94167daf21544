#pragma once

#include <QString>

class TFStdDev;

// Report designs of the standard forms.
//
// A form's "Yazdır" opens the report chooser on the form's report folder: the form's
// "RaporDizin" property when set, else "RPRTSR/<form name>/" of the data folder (the designs
// shipped in data/RPRTSR/<form name>/ are copied there at start-up). The designs run over
//   frDB  = the form's list (tGrid), on the row being printed;
//   frDB2 = the record page's detail (tRec), frDB3 = the detail view (tDetay),
//   frDB4 = the form's data set named "QBAKIYE", frDB6 = the branch table,
// and their own queries, whose ":NAME" parameters take frDB's fields of the same name.

// The chooser ("Yazdır"); the standard forms get it through RegisterReportWindows().
void OpenFormReportChooser(TFStdDev &form);

// The one line a form's developer adds where the form registers (for example in
// RegisterContractForms()):
//
//   RegisterFormReport(QStringLiteral("FDTSozlesme2"), QStringLiteral("Satış Sözleşmesi.FR3"));
//
// From then on the form's "Yazdır" selects that design first, and the design is put back into
// the form's report folder from the shipped ones when a user removed it.
void RegisterFormReport(const QString &formName, const QString &designFile);
QString RegisteredFormReport(const QString &formName);

// Shows a design of the form's folder over the form's current record at once (for a form's own
// print button, e.g. "Sözleşme Yazdır"), without the chooser.
void PrintFormReport(TFStdDev &form, const QString &designFile);

// The form's report folder, created when missing.
QString FormReportFolder(const TFStdDev &form);
