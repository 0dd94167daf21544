#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Reads back the first worksheet of an .xlsx file: cell texts and values by reference ("AD1"),
// formulas, merged ranges and the sheet's name.
struct XlsxSheet
{
    bool ok = false;
    QString name;
    QHash<QString, QString> cells;    // the text or the stored value
    QHash<QString, QString> formulas; // without "="
    QStringList merges;
    int rowCount = 0; // the highest row number with a cell
};
XlsxSheet ReadFirstSheet(const QString &path);
