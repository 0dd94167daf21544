/*
 * Exports a data set's rows to a semicolon-separated file at the path ExportPath gives for the
 * name with ".csv", leaving out secret columns. Rows are read from the current row on, and a
 * current row below 0 starts at 0. Every header and value goes through appendQuoted, which also
 * ends each value with ";", so every line ends in a separator before its CRLF. Text is written as
 * UTF-8. The path is returned, and a station setting of "1" opens the file afterwards.
 */
#include "reports/SpreadsheetExport.h"

#include "reports/ExportFiles.h"
#include "reports/ReportRows.h"

#include "core/Secrets.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"
#include "core/db/WaitCursor.h"
#include "core/settings/Config.h"

#include <QSaveFile>

namespace {

// A value between double quotation marks, its own quotation marks doubled; separators and line
// breaks inside stay part of the value.
void appendQuoted(QString &line, const QString &value)
{
    line += QLatin1Char('"');
    line += QString(value).replace(QLatin1Char('"'), QLatin1String("\"\""));
    line += QLatin1String("\";");
}

} // namespace

QString ExportListToCsv(const QString &fileName, TDDSet *dataSet)
{
    const QString path = ExportPath(fileName, QStringLiteral(".csv"));
    WaitCursor cursor;
    DataSetRows rows(dataSet);
    QList<int> fields;
    for (int f = 0; f < rows.fieldCount(); ++f) {
        if (!IsSecretColumn(rows.fieldName(f)))
            fields.append(f);
    }
    // QSaveFile keeps any earlier file until commit succeeds; open and commit failures both go to
    // RaiseStop with the path and reason.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        RaiseStop(path + QStringLiteral(": ") + file.errorString());
    file.write("\xEF\xBB\xBF");
    QString line;
    for (const int f : fields)
        appendQuoted(line, rows.fieldName(f));
    file.write(line.toUtf8() + "\r\n");
    for (int row = std::max(rows.currentRow(), 0); rows.hasRow(row); ++row) {
        line.clear();
        for (const int f : fields)
            appendQuoted(line, FieldText(rows.value(row, f), rows.fieldKind(f)));
        file.write(line.toUtf8() + "\r\n");
    }
    if (!file.commit())
        RaiseStop(path + QStringLiteral(": ") + file.errorString());
    if (ReadStationConfig(QStringLiteral("Excel"),
                          QStringLiteral("CSV formatini Open Office ile ac"), QStringLiteral("0"))
        == QLatin1String("1"))
        OpenExportedFile(path);
    return path;
}
