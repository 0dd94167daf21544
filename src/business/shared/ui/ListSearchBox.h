#pragma once

#include "stdforms/LookupList.h"

#include <QStringList>

class QLineEdit;
class TFStdDev;

// "Ara :" on the caption band of a standard form's list: what is typed filters the list to the
// rows whose `expressions` contain it, ignoring case and the marks of Turkish letters
// (ListSearch.h). The list is read again a moment after typing stops, or at once on Enter;
// the box is disabled while a record is being edited.
// `hint` is the box's placeholder (what can be searched).
QLineEdit *InstallListSearch(TFStdDev *form, const QStringList &expressions, const QString &hint);

// How a lookup over a large table (LookupList::OnServer) finds rows: `column` contains the typed
// text, folded as the list search folds it.
LookupList::SearchFilter FoldedLookupSearch(const QString &column);
