/*
 * Writes default text layouts into the program's "Tsr" folder for lists and records, returning at
 * once when the target path already exists. List layouts are built by DefaultListLayoutLines from
 * grid columns, with secret columns dropped first; record layouts get one line per non-secret data
 * set field. Both write CRLF lines through WriteTextLines and pass any error text to ShowInfo
 * instead of failing.
 */
#include "reports/DefaultLayouts.h"

#include "reports/ExportFiles.h"
#include "reports/ReportRows.h"

#include "core/Prompts.h"
#include "core/Secrets.h"
#include "core/Session.h"
#include "core/dataset/DDSet.h"
#include "core/settings/Paths.h"

#include <QFileInfo>

namespace {

// CleanFileName and FindFileIgnoringCase turn the layout name into a path inside the program's
// "Tsr" folder.
QString layoutPath(const QString &name)
{
    return FindFileIgnoringCase(ProgramFolder(QStringLiteral("Tsr")), CleanFileName(name));
}

} // namespace

QStringList DefaultListLayoutLines(const QList<ListLayoutColumn> &columns, const QString &title,
                                   bool turkish)
{
    // Pads a heading field to 84 characters between a leading space and "]", 86 in all, so the
    // right-hand label that follows starts in column 87, like the date label after the
    // 87-character first line.
    auto sideField = [](const QString &field) {
        return QLatin1Char(' ') + field.leftJustified(84, QLatin1Char(' ')) + QLatin1Char(']');
    };
    QStringList lines;
    lines << QString();
    lines << QStringLiteral(" Vorlind Bilisim").leftJustified(87, QLatin1Char(' '))
                 + (turkish ? QStringLiteral("Tarih : [BUGUN   ]")
                            : QStringLiteral("Date  : [BUGUN   ]"));
    lines << sideField(QStringLiteral("[UNVAN1"))
                 + (turkish ? QStringLiteral(" Saat  : [>BUSAAT ]")
                            : QStringLiteral(" Time  : [>BUSAAT ]"));
    lines << sideField(QStringLiteral("[UNVAN2"))
                 + (turkish ? QStringLiteral(" Yetki.: [PYETKILI]")
                            : QStringLiteral(" User  : [PYETKILI]"));
    lines << QLatin1Char(' ') + title;
    lines << QString();
    QString titles;
    QString underline;
    QString fields;
    for (const ListLayoutColumn &column : columns) {
        QString name = column.field;
        // Numeric columns get a marker in front, ">" in Turkish and "|" otherwise; the detail
        // expander right-aligns both.
        if (IsNumericKind(column.kind))
            name.prepend(turkish ? QLatin1Char('>') : QLatin1Char('|'));
        // A column is pixels / 8 wide but at least the name plus its two brackets, e.g. 40 pixels
        // for a numeric "PRICE" in Turkish gives max(5, 8) = 8 and the cell "[>PRICE]"; date
        // columns get at least 10.
        qsizetype width = column.widthPixels / 8;
        width = std::max(width, name.size() + 2);
        if (name == QStringLiteral("TARİH") || name == QLatin1String("TARIH"))
            width = std::max<qsizetype>(width, 10);
        // Titles longer than the width are cut, so the title, underline and detail lines keep the
        // same columns.
        titles += QLatin1Char(' ') + column.title.leftJustified(width, QLatin1Char(' '), true);
        underline += QLatin1Char(' ') + QString(width, QLatin1Char('-'));
        fields += QStringLiteral(" [") + name.leftJustified(width - 2, QLatin1Char(' '))
                  + QLatin1Char(']');
    }
    // The first field's leading space is replaced by "{", and "}" closes the line, so every field
    // keeps the column it has in the title line.
    lines << titles << underline << QLatin1Char('{') + fields.mid(1) + QLatin1Char('}');
    return lines;
}

void CreateDefaultListLayout(const QList<ListLayoutColumn> &columns, const QString &layoutName,
                             const QString &title)
{
    const QString path = layoutPath(layoutName);
    if (QFileInfo::exists(path))
        return;
    QList<ListLayoutColumn> shown;
    for (const ListLayoutColumn &column : columns) {
        if (!IsSecretColumn(column.field))
            shown.append(column);
    }
    QString error;
    const QStringList lines
        = DefaultListLayoutLines(shown, title, LanguageCode == QLatin1String("tr"));
    if (!WriteTextLines(path, lines, "\r\n", &error))
        ShowInfo(error);
}

void CreateDefaultRecordLayout(TDDSet *dataSet, const QString &formName)
{
    // A null data set writes nothing.
    if (!dataSet)
        return;
    const QString path = layoutPath(formName.left(8) + QStringLiteral(".Rpf"));
    if (QFileInfo::exists(path))
        return;
    QStringList lines;
    for (int i = 0; i < dataSet->fieldCount(); ++i) {
        const QString name = dataSet->field(i)->name();
        if (!IsSecretColumn(name))
            lines << name + QStringLiteral("       :        [") + name + QLatin1Char(']');
    }
    QString error;
    if (!WriteTextLines(path, lines, "\r\n", &error))
        ShowInfo(error);
}
