#pragma once

#include <QString>

// The one way forms are opened: each opener creates the form by its class name (FormRegistry.h),
// checks the signed-in rights holder's right to open it (once rights are in force), applies the
// caller's mode and filter to the form's main data set, and shows it modally or as a tab of the
// main window's PCForms. A refused right shows the no-right message and opens nothing.

// Shows a form modally on page `value` of its page control "PC"; forms built on TFormML (other
// than standard forms), and dialogs from below the form bases that carry the property
// CheckRightsProperty, need the change right (`value` not 0) or the list right. The result is
// the form's modal result, 0 when refused or unknown.
int OpenFormWithRights(const QString &className, int value = 0);
inline constexpr char CheckRightsProperty[] = "checkRights";

// Opens a standard data-entry form (or any form) in `mode`: 0 the list, filtered by `filter`
// when given; 1 the record matching `filter` (a new one when there is none); -1 a new record.
// Modal when `modal` is set or forms do not open as tabs; the result is then the modal result,
// else 0.
int OpenStdForm(const QString &className, int mode = 0, const QString &filter = QString(),
                bool modal = false);

// Opens a standard form modally to choose a record; 99 when one was chosen (its first field is
// in SelectedValue), else the modal result.
int SelectFromStdForm(const QString &className, const QString &filter = QString());

// A plain standard form over any table, or over a SELECT, in selection mode; caption `caption`
// or the table + " Listesi".
int OpenTableList(const QString &tableOrSelect, const QString &filter = QString(),
                  const QString &caption = QString());

// The table OpenTableList shows while it runs.
extern QString CurrentListTable;

// Registers the standard form classes of this library ("TFStdDev", "TFConfig").
void RegisterStdFormClasses();
