#pragma once

#include "core/dataset/DataSetField.h"

#include <QList>
#include <QString>

class TDDSet;

// Layouts written for forms that have none yet, so that "Listele" and record printing always
// find one. An existing layout is never replaced.

// A column of the grid a list layout is made from.
struct ListLayoutColumn
{
    QString field;
    QString title;
    int widthPixels = 0;
    FieldKind kind = FieldKind::String;
};
// "Tsr/<layoutName>": the heading block (program, date, titles, time, user), the title, the
// column titles, their underline and the detail line, one cell per column (width = pixels / 8).
void CreateDefaultListLayout(const QList<ListLayoutColumn> &columns, const QString &layoutName,
                             const QString &title);
// "Tsr/<first 8 characters of formName>.Rpf": one "NAME       :        [NAME]" line per field.
void CreateDefaultRecordLayout(TDDSet *dataSet, const QString &formName);

// The lines CreateDefaultListLayout writes.
QStringList DefaultListLayoutLines(const QList<ListLayoutColumn> &columns, const QString &title,
                                   bool turkish);
