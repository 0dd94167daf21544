/*
 * Reads back the parts of an .xlsx zip that a test checks: the shared-string table, the first
 * sheet's name from the workbook part, and the cells, formulas and merges of the fixed entry
 * xl/worksheets/sheet1.xml. Each entry is read whole into memory, and the zip is closed before the
 * sheet XML is parsed. Cells of type "s" are resolved through the shared-string list by index.
 */
#include "XlsxReader.h"

#include <QXmlStreamReader>

#include <minizip/unzip.h>

namespace {

// Returns an empty array when the entry is missing or can't be opened. A read error ends the loop
// and keeps what was read so far.
QByteArray readEntry(unzFile zip, const char *name)
{
    QByteArray data;
    if (unzLocateFile(zip, name, 0) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return data;
    char buffer[65536];
    int n;
    while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
        data.append(buffer, n);
    unzCloseCurrentFile(zip);
    return data;
}

// Each si item becomes one string, joined from all of its t elements, so an item split into runs
// reads as one. A string's position in the list is the index that cells refer to.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    bool inItem = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == u"si") {
            inItem = true;
            current.clear();
        } else if (reader.isStartElement() && reader.name() == u"t" && inItem) {
            current += reader.readElementText();
        } else if (reader.isEndElement() && reader.name() == u"si") {
            strings.append(current);
            inItem = false;
        }
    }
    return strings;
}

// Skips the column letters and parses the rest: "AD12" gives 12, and a reference with no digits
// gives 0.
int rowOf(const QString &reference)
{
    qsizetype i = 0;
    while (i < reference.size() && reference.at(i).isLetter())
        ++i;
    return reference.mid(i).toInt();
}

} // namespace

XlsxSheet ReadFirstSheet(const QString &path)
{
    XlsxSheet sheet;
    unzFile zip = unzOpen(path.toLocal8Bit().constData());
    if (!zip)
        return sheet;
    const QStringList shared = sharedStrings(readEntry(zip, "xl/sharedStrings.xml"));
    QXmlStreamReader workbook(readEntry(zip, "xl/workbook.xml"));
    while (!workbook.atEnd()) {
        workbook.readNext();
        if (workbook.isStartElement() && workbook.name() == u"sheet") {
            sheet.name = workbook.attributes().value(QLatin1String("name")).toString();
            break;
        }
    }
    const QByteArray xml = readEntry(zip, "xl/worksheets/sheet1.xml");
    unzClose(zip);
    QXmlStreamReader reader(xml);
    QString reference;
    QString type;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        const auto name = reader.name();
        if (name == u"c") {
            reference = reader.attributes().value(QLatin1String("r")).toString();
            type = reader.attributes().value(QLatin1String("t")).toString();
            // reference and type stay set until the next c, so the v, f and t elements read below
            // belong to this cell.
            sheet.rowCount = std::max(sheet.rowCount, rowOf(reference));
        } else if (name == u"v") {
            const QString value = reader.readElementText();
            // A shared index past the end of the list yields an empty string.
            sheet.cells.insert(reference, type == u"s" ? shared.value(value.toInt()) : value);
        } else if (name == u"f") {
            sheet.formulas.insert(reference, reader.readElementText());
        } else if (name == u"t" && type == u"inlineStr") {
            sheet.cells.insert(reference, sheet.cells.value(reference) + reader.readElementText());
        } else if (name == u"mergeCell") {
            sheet.merges.append(reader.attributes().value(QLatin1String("ref")).toString());
        }
    }
    // ok needs the sheet entry to be non-empty as well as parsed without error. A zip that fails
    // to open returns earlier with ok false.
    sheet.ok = !reader.hasError() && !xml.isEmpty();
    return sheet;
}
