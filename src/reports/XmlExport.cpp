/*
 * Writes a data set as an XML data packet. The exported fields are chosen once and listed under
 * METADATA, each with a type name. Each row then becomes a ROW element whose attributes hold its
 * non-null values. QSaveFile replaces the target only on commit, so a failed write leaves an
 * existing file as it was.
 */
#include "reports/XmlExport.h"

#include "reports/ReportRows.h"

#include "core/Secrets.h"
#include "core/dataset/DDSet.h"

#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// All integer widths share "integer"; kinds not listed give "other".
const char *kindName(FieldKind kind)
{
    switch (kind) {
    case FieldKind::String:
        return "string";
    case FieldKind::Memo:
        return "memo";
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::AutoInc:
    case FieldKind::LargeInt:
        return "integer";
    case FieldKind::Float:
        return "float";
    case FieldKind::Money:
        return "currency";
    case FieldKind::Boolean:
        return "boolean";
    case FieldKind::DateTime:
        return "datetime";
    default:
        return "other";
    }
}

} // namespace

bool WriteDataSetXml(TDDSet *dataSet, const QString &path, QString *error)
{
    DataSetRows rows(dataSet);
    QList<int> fields;
    // Secret columns and blob fields are left out of both the metadata and the rows. The list
    // keeps original field indexes, so values are read from the right positions.
    for (int f = 0; f < rows.fieldCount(); ++f) {
        if (!IsSecretColumn(rows.fieldName(f)) && !IsBlobKind(rows.fieldKind(f)))
            fields.append(f);
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const int f : fields) {
        xml.writeEmptyElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), rows.fieldName(f));
        xml.writeAttribute(QStringLiteral("fieldtype"),
                           QString::fromLatin1(kindName(rows.fieldKind(f))));
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    // A data set with no rows gives an empty ROWDATA element.
    for (int row = 0; rows.hasRow(row); ++row) {
        xml.writeEmptyElement(QStringLiteral("ROW"));
        for (const int f : fields) {
            const QVariant value = rows.value(row, f);
            // A null value writes no attribute, so an attribute missing from a ROW means null.
            if (!value.isNull())
                xml.writeAttribute(rows.fieldName(f), FieldText(value, rows.fieldKind(f)));
        }
    }
    xml.writeEndDocument();
    // A stream error or a failed commit reports the file's error string, and the temporary output
    // is discarded.
    if (xml.hasError() || !file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}
