/*
 * Reads and writes a design as XML: a <report> root whose attributes are the report's props, then
 * style, variable, query and page elements, with pages holding nested band elements and bands
 * holding text, picture, line and rect objects. DesignReader walks the stream once and recurses
 * for bands, and writeBand mirrors that nesting. Names and band kinds become separate attributes
 * and never enter the props. An object's text or picture data goes into the element's character
 * content instead of an attribute. Saving goes through QSaveFile, so the target file is replaced
 * only when the commit succeeds.
 */
#include "reports/engine/DesignXml.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kTextContent = QStringLiteral("text");
const QString kPictureData = QStringLiteral("data");

bool isItemElement(QStringView name)
{
    return name == u"text" || name == u"picture" || name == u"line" || name == u"rect";
}

// The key whose value an element of this type keeps as its content.
QString contentKey(const QString &type)
{
    if (type == QLatin1String("text"))
        return kTextContent;
    if (type == QLatin1String("picture"))
        return kPictureData;
    return {};
}

// Leaves out the names in `skip` so values stored in their own fields (name, kind) are not kept
// twice.
ReportProps attributesOf(const QXmlStreamReader &xml, const QStringList &skip)
{
    ReportProps props;
    for (const QXmlStreamAttribute &attribute : xml.attributes()) {
        const QString name = attribute.name().toString();
        if (!skip.contains(name))
            props.insert(name, attribute.value().toString());
    }
    return props;
}

class DesignReader
{
public:
    explicit DesignReader(const QByteArray &data)
        : m_xml(data)
    {
    }

    // Unknown child elements are skipped, not rejected, so reading carries on past them.
    bool read(DesignDocument *design, QString *error)
    {
        if (!m_xml.readNextStartElement() || m_xml.name() != u"report") {
            *error = QStringLiteral("Rapor tasarımı değil: <report> bulunamadı.");
            return false;
        }
        design->props = attributesOf(m_xml, {});
        while (m_xml.readNextStartElement()) {
            const QStringView name = m_xml.name();
            if (name == u"style") {
                // Attributes are taken before skipCurrentElement, which moves the reader past this
                // element.
                design->styles.append({m_xml.attributes().value(QLatin1String("name")).toString(),
                                       attributesOf(m_xml, {QStringLiteral("name")})});
                m_xml.skipCurrentElement();
            } else if (name == u"variable") {
                const QString variable = m_xml.attributes().value(QLatin1String("name")).toString();
                design->variables.append({variable, m_xml.readElementText()});
            } else if (name == u"query") {
                ReportQuery query;
                query.name = m_xml.attributes().value(QLatin1String("name")).toString();
                query.master = m_xml.attributes().value(QLatin1String("master")).toString();
                // The SQL is trimmed, so whitespace around it in the file, including the writer's
                // indentation, does not survive a round trip.
                query.sql = m_xml.readElementText().trimmed();
                design->queries.append(query);
            } else if (name == u"page") {
                design->pages.append(readPage());
            } else {
                m_xml.skipCurrentElement();
            }
        }
        // An error raised anywhere, including an unknown band kind, makes readNextStartElement
        // return false, which ends every loop and lands here with the line number.
        if (m_xml.hasError()) {
            *error = QStringLiteral("Rapor tasarımı okunamadı (satır %1): %2")
                         .arg(m_xml.lineNumber())
                         .arg(m_xml.errorString());
            return false;
        }
        return true;
    }

private:
    ReportPage readPage()
    {
        ReportPage page;
        page.name = m_xml.attributes().value(QLatin1String("name")).toString();
        page.props = attributesOf(m_xml, {QStringLiteral("name")});
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"band")
                readBandInto(page.bands);
            else
                m_xml.skipCurrentElement();
        }
        return page;
    }

    void readBandInto(QList<ReportBand> &bands)
    {
        ReportBand band;
        const QString kind = m_xml.attributes().value(QLatin1String("kind")).toString();
        // On an unknown kind the band is not appended; the raised error stops all enclosing loops.
        if (!BandKindFromName(kind, &band.kind)) {
            m_xml.raiseError(QStringLiteral("Bilinmeyen bant türü: ") + kind);
            return;
        }
        band.name = m_xml.attributes().value(QLatin1String("name")).toString();
        band.props = attributesOf(m_xml, {QStringLiteral("kind"), QStringLiteral("name")});
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() == u"band")
                readBandInto(band.bands);
            else if (isItemElement(m_xml.name()))
                band.items.append(readItem());
            else
                m_xml.skipCurrentElement();
        }
        // Child bands are appended to this band during the loop, so a band reaches its parent only
        // after all its children have been read.
        bands.append(band);
    }

    ReportItem readItem()
    {
        ReportItem item;
        item.type = m_xml.name().toString();
        item.name = m_xml.attributes().value(QLatin1String("name")).toString();
        item.props = attributesOf(m_xml, {QStringLiteral("name")});
        const QString key = contentKey(item.type);
        // Child elements inside an object are skipped and only its text is kept; empty content
        // adds no key, matching the writer, which writes nothing for an empty value.
        const QString content = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
        if (!key.isEmpty() && !content.isEmpty())
            item.props.insert(key, key == kPictureData ? content.simplified() : content);
        return item;
    }

    QXmlStreamReader m_xml;
};

// For objects `skip` is the content key, so the content is not written a second time as an
// attribute.
void writeProps(QXmlStreamWriter &xml, const ReportProps &props, const QString &skip = {})
{
    for (auto it = props.cbegin(); it != props.cend(); ++it) {
        if (it.key() != skip)
            xml.writeAttribute(it.key(), it.value());
    }
}

void writeBand(QXmlStreamWriter &xml, const ReportBand &band)
{
    xml.writeStartElement(QStringLiteral("band"));
    xml.writeAttribute(QStringLiteral("kind"), BandKindName(band.kind));
    xml.writeAttribute(QStringLiteral("name"), band.name);
    writeProps(xml, band.props);
    for (const ReportItem &item : band.items) {
        xml.writeStartElement(item.type);
        xml.writeAttribute(QStringLiteral("name"), item.name);
        const QString key = contentKey(item.type);
        writeProps(xml, item.props, key);
        // Content is written only when non-empty, so reading back yields no key, just as before.
        if (!key.isEmpty() && !item.props.value(key).isEmpty())
            xml.writeCharacters(item.props.value(key));
        xml.writeEndElement();
    }
    // Child bands follow the objects; the reader accepts either order.
    for (const ReportBand &child : band.bands)
        writeBand(xml, child);
    xml.writeEndElement();
}

} // namespace

bool ReadDesignXml(const QByteArray &data, DesignDocument *design, QString *error)
{
    *design = DesignDocument();
    return DesignReader(data).read(design, error);
}

QByteArray WriteDesignXml(const DesignDocument &design)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("report"));
    ReportProps props = design.props;
    // The version overwrites any "version" in the props; reading keeps every root attribute, so
    // after a round trip it appears in design.props.
    props.insert(QStringLiteral("version"), QStringLiteral("1"));
    writeProps(xml, props);
    for (const ReportStyle &style : design.styles) {
        xml.writeStartElement(QStringLiteral("style"));
        xml.writeAttribute(QStringLiteral("name"), style.name);
        writeProps(xml, style.props);
        xml.writeEndElement();
    }
    for (const ReportVariable &variable : design.variables) {
        xml.writeStartElement(QStringLiteral("variable"));
        xml.writeAttribute(QStringLiteral("name"), variable.name);
        xml.writeCharacters(variable.value);
        xml.writeEndElement();
    }
    for (const ReportQuery &query : design.queries) {
        xml.writeStartElement(QStringLiteral("query"));
        xml.writeAttribute(QStringLiteral("name"), query.name);
        // A missing master attribute reads back as an empty string, so leaving it out keeps an
        // empty master unchanged.
        if (!query.master.isEmpty())
            xml.writeAttribute(QStringLiteral("master"), query.master);
        xml.writeCharacters(query.sql);
        xml.writeEndElement();
    }
    for (const ReportPage &page : design.pages) {
        xml.writeStartElement(QStringLiteral("page"));
        xml.writeAttribute(QStringLiteral("name"), page.name);
        writeProps(xml, page.props);
        for (const ReportBand &band : page.bands)
            writeBand(xml, band);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

bool LoadDesignFile(const QString &path, DesignDocument *design, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(" açılamadı: ") + file.errorString();
        return false;
    }
    if (!ReadDesignXml(file.readAll(), design, error)) {
        *error = path + QStringLiteral(": ") + *error;
        return false;
    }
    return true;
}

bool SaveDesignFile(const QString &path, const DesignDocument &design, QString *error)
{
    QSaveFile file(path);
    // If opening, writing or committing fails, the function stops there and the uncommitted file
    // is discarded, leaving any existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(WriteDesignXml(design)) < 0
        || !file.commit()) {
        *error = path + QStringLiteral(" yazılamadı: ") + file.errorString();
        return false;
    }
    return true;
}
