/*
 * Edits a report design through DesignNode addresses. A node holds a kind, a page index, a path of
 * band indexes through nested band lists, and an index into a band's items or into the style,
 * variable or query list. Lookups resolve that address step by step and return null when any index
 * is out of range, so a stale node simply fails to resolve. Property sheet functions list, offer
 * choices for, read and write named properties. Structure functions add, remove and move nodes and
 * return the node's new address, which callers must use in place of the old one.
 */
#include "reports/designer/DesignEditing.h"

namespace {

// The property list for text items and for any item type that DesignProperties does not list
// separately.
const QStringList kTextProperties
    = {QStringLiteral("left"),      QStringLiteral("top"),        QStringLiteral("width"),
       QStringLiteral("height"),    QStringLiteral("style"),      QStringLiteral("font"),
       QStringLiteral("size"),      QStringLiteral("bold"),       QStringLiteral("italic"),
       QStringLiteral("underline"), QStringLiteral("color"),      QStringLiteral("fill"),
       QStringLiteral("halign"),    QStringLiteral("valign"),     QStringLiteral("wordWrap"),
       QStringLiteral("frame"),     QStringLiteral("frameWidth"), QStringLiteral("frameColor"),
       QStringLiteral("format"),    QStringLiteral("stretch"),    QStringLiteral("hideZeros"),
       QStringLiteral("visible")};

// Kinds that AddDesignBand places on a page's top-level list. A master data band is the exception
// when a data band is selected.
bool isPageBand(BandKind kind)
{
    return kind == BandKind::ReportTitle || kind == BandKind::PageHeader
           || kind == BandKind::MasterData || kind == BandKind::ReportSummary
           || kind == BandKind::PageFooter;
}

// The kind's name with its first character upper-cased, used as the prefix for unique band names.
QString bandPrefix(BandKind kind)
{
    QString name = BandKindName(kind);
    name[0] = name.at(0).toUpper();
    return name;
}

// Starts at the page's top-level bands and descends into each indexed band's children. An empty
// path gives the page's own list; e.g. [2, 0] gives the children of the first child of the third
// top-level band. Null when the page or any step is out of range.
QList<ReportBand> *bandList(DesignDocument &design, int page, const QList<int> &path)
{
    if (page < 0 || page >= design.pages.size())
        return nullptr;
    QList<ReportBand> *list = &design.pages[page].bands;
    for (int index : path) {
        if (index < 0 || index >= list->size())
            return nullptr;
        list = &(*list)[index].bands;
    }
    return list;
}

// Null for kinds without a property map and for nodes that no longer resolve.
ReportProps *propsOf(DesignDocument &design, const DesignNode &node)
{
    switch (node.kind) {
    case DesignNode::Kind::Report:
        return &design.props;
    case DesignNode::Kind::Page:
        if (ReportPage *page = DesignPage(design, node))
            return &page->props;
        return nullptr;
    case DesignNode::Kind::Band:
        if (ReportBand *band = DesignBand(design, node))
            return &band->props;
        return nullptr;
    case DesignNode::Kind::Item:
        if (ReportItem *item = DesignItem(design, node))
            return &item->props;
        return nullptr;
    case DesignNode::Kind::Style:
        if (node.index >= 0 && node.index < design.styles.size())
            return &design.styles[node.index].props;
        return nullptr;
    default:
        return nullptr;
    }
}

// Report and the list headers have no editable name and give null.
QString *nameOf(DesignDocument &design, const DesignNode &node)
{
    switch (node.kind) {
    case DesignNode::Kind::Page:
        if (ReportPage *page = DesignPage(design, node))
            return &page->name;
        break;
    case DesignNode::Kind::Band:
        if (ReportBand *band = DesignBand(design, node))
            return &band->name;
        break;
    case DesignNode::Kind::Item:
        if (ReportItem *item = DesignItem(design, node))
            return &item->name;
        break;
    case DesignNode::Kind::Style:
        if (node.index >= 0 && node.index < design.styles.size())
            return &design.styles[node.index].name;
        break;
    case DesignNode::Kind::Variable:
        if (node.index >= 0 && node.index < design.variables.size())
            return &design.variables[node.index].name;
        break;
    case DesignNode::Kind::Query:
        if (node.index >= 0 && node.index < design.queries.size())
            return &design.queries[node.index].name;
        break;
    default:
        break;
    }
    return nullptr;
}

// The data band at `node` or the nearest one above it.
DesignNode dataBandAt(DesignDocument &design, DesignNode node)
{
    // Climbs the band path one level at a time until it finds a data kind. The result keeps the
    // page but has no bands when none is found, which AddDesignBand reports as an error.
    node.kind = DesignNode::Kind::Band;
    // Cleared because the result addresses a band even when the input was an item.
    node.index = -1;
    while (!node.bands.isEmpty()) {
        ReportBand *band = DesignBand(design, node);
        if (band && IsDataBand(band->kind))
            return node;
        node.bands.removeLast();
    }
    return {};
}

} // namespace

// Only the page index is checked, so a node of any kind with a valid page resolves here.
ReportPage *DesignPage(DesignDocument &design, const DesignNode &node)
{
    if (node.page < 0 || node.page >= design.pages.size())
        return nullptr;
    return &design.pages[node.page];
}

// All but the last index give the containing list, and the last index picks the band from it. A
// node with an empty path never names a band.
ReportBand *DesignBand(DesignDocument &design, const DesignNode &node)
{
    if (node.bands.isEmpty())
        return nullptr;
    QList<ReportBand> *list = bandList(design, node.page, node.bands.mid(0, node.bands.size() - 1));
    const int last = node.bands.last();
    if (!list || last < 0 || last >= list->size())
        return nullptr;
    return &(*list)[last];
}

// The kind is checked as well, so a band node with a leftover index never resolves to an item.
ReportItem *DesignItem(DesignDocument &design, const DesignNode &node)
{
    ReportBand *band = DesignBand(design, node);
    if (node.kind != DesignNode::Kind::Item || !band || node.index < 0
        || node.index >= band->items.size())
        return nullptr;
    return &band->items[node.index];
}

// Property names in sheet order. Bands start with name and height, add the data band extras only
// when IsDataBand holds, add condition for group headers and reprint for headers, and always end
// with startNewPage and visible. An unresolved band or item gives an empty list. The const_cast
// only lets the shared lookups run; nothing is written.
QStringList DesignProperties(const DesignDocument &design, const DesignNode &node)
{
    DesignDocument &editable = const_cast<DesignDocument &>(design);
    const QString name = QStringLiteral("name");
    switch (node.kind) {
    case DesignNode::Kind::Report:
        return {QStringLiteral("title")};
    case DesignNode::Kind::Page:
        return {name,
                QStringLiteral("paper"),
                QStringLiteral("width"),
                QStringLiteral("height"),
                QStringLiteral("orientation"),
                QStringLiteral("left"),
                QStringLiteral("top"),
                QStringLiteral("right"),
                QStringLiteral("bottom")};
    case DesignNode::Kind::Band: {
        const ReportBand *band = DesignBand(editable, node);
        if (!band)
            return {};
        QStringList properties = {name, QStringLiteral("height")};
        if (IsDataBand(band->kind))
            properties << QStringLiteral("dataset") << QStringLiteral("range")
                       << QStringLiteral("columns") << QStringLiteral("columnWidth")
                       << QStringLiteral("columnGap") << QStringLiteral("alternateFill");
        if (band->kind == BandKind::GroupHeader)
            properties << QStringLiteral("condition");
        if (band->kind == BandKind::Header)
            properties << QStringLiteral("reprint");
        properties << QStringLiteral("startNewPage") << QStringLiteral("visible");
        return properties;
    }
    case DesignNode::Kind::Item: {
        const ReportItem *item = DesignItem(editable, node);
        if (!item)
            return {};
        if (item->type == QLatin1String("picture"))
            return {name,
                    QStringLiteral("left"),
                    QStringLiteral("top"),
                    QStringLiteral("width"),
                    QStringLiteral("height"),
                    QStringLiteral("file"),
                    QStringLiteral("keepAspect"),
                    QStringLiteral("frame"),
                    QStringLiteral("visible")};
        if (item->type == QLatin1String("line"))
            return {name,
                    QStringLiteral("left"),
                    QStringLiteral("top"),
                    QStringLiteral("width"),
                    QStringLiteral("height"),
                    QStringLiteral("lineWidth"),
                    QStringLiteral("color"),
                    QStringLiteral("visible")};
        if (item->type == QLatin1String("rect"))
            return {name,
                    QStringLiteral("left"),
                    QStringLiteral("top"),
                    QStringLiteral("width"),
                    QStringLiteral("height"),
                    QStringLiteral("fill"),
                    QStringLiteral("frame"),
                    QStringLiteral("frameWidth"),
                    QStringLiteral("frameColor"),
                    QStringLiteral("visible")};
        return QStringList{name} + kTextProperties;
    }
    case DesignNode::Kind::Style:
        return {name,
                QStringLiteral("font"),
                QStringLiteral("size"),
                QStringLiteral("bold"),
                QStringLiteral("italic"),
                QStringLiteral("underline"),
                QStringLiteral("color"),
                QStringLiteral("fill"),
                QStringLiteral("frame"),
                QStringLiteral("halign")};
    case DesignNode::Kind::Variable:
        return {name};
    case DesignNode::Kind::Query:
        return {name, QStringLiteral("master")};
    default:
        return {};
    }
}

// Enumerated properties offer fixed choices. Where the list starts with an empty entry, choosing
// it clears the value, which SetNodeProperty turns into removing the property. Style choices
// follow the document's current styles. A property with no choices, e.g. left, gives an empty
// list.
QStringList DesignPropertyChoices(const DesignDocument &design, const QString &property)
{
    // Unset, on and off, so a switch can also be left unset.
    const QStringList flags = {QString(), QStringLiteral("1"), QStringLiteral("0")};
    if (property == QLatin1String("orientation"))
        return {QStringLiteral("portrait"), QStringLiteral("landscape")};
    if (property == QLatin1String("paper"))
        return {QStringLiteral("A4"),     QStringLiteral("A5"),    QStringLiteral("A3"),
                QStringLiteral("Letter"), QStringLiteral("Legal"), QStringLiteral("DL"),
                QStringLiteral("C5"),     QStringLiteral("C4"),    QStringLiteral("custom")};
    if (property == QLatin1String("halign"))
        return {QString(), QStringLiteral("left"), QStringLiteral("center"),
                QStringLiteral("right"), QStringLiteral("justify")};
    if (property == QLatin1String("valign"))
        return {QString(), QStringLiteral("top"), QStringLiteral("center"),
                QStringLiteral("bottom")};
    if (property == QLatin1String("range"))
        return {QString(), QStringLiteral("all"), QStringLiteral("current")};
    if (property == QLatin1String("frame"))
        return {QString(),
                QStringLiteral("all"),
                QStringLiteral("top"),
                QStringLiteral("bottom"),
                QStringLiteral("top,bottom"),
                QStringLiteral("left,right")};
    if (property == QLatin1String("style")) {
        QStringList names = {QString()};
        for (const ReportStyle &style : design.styles)
            names.append(style.name);
        return names;
    }
    static const QStringList switches
        = {QStringLiteral("bold"),      QStringLiteral("italic"),  QStringLiteral("underline"),
           QStringLiteral("wordWrap"),  QStringLiteral("stretch"), QStringLiteral("hideZeros"),
           QStringLiteral("visible"),   QStringLiteral("reprint"), QStringLiteral("startNewPage"),
           QStringLiteral("keepAspect")};
    if (switches.contains(property))
        return flags;
    return {};
}

// Names and query masters are stored outside the property maps and are read directly. Every other
// property comes from the node's map and is empty when missing or when the node does not resolve.
QString NodeProperty(const DesignDocument &design, const DesignNode &node, const QString &property)
{
    DesignDocument &editable = const_cast<DesignDocument &>(design);
    if (property == QLatin1String("name")) {
        const QString *name = nameOf(editable, node);
        return name ? *name : QString();
    }
    if (node.kind == DesignNode::Kind::Query && property == QLatin1String("master")) {
        return node.index >= 0 && node.index < design.queries.size()
                   ? design.queries.at(node.index).master
                   : QString();
    }
    const ReportProps *props = propsOf(editable, node);
    return props ? props->value(property) : QString();
}

// Names are trimmed, and a blank name is ignored, so this never empties a name. A query master is
// trimmed and may be cleared. Other properties are removed when the value is empty and stored as
// given otherwise; e.g. setting height to "" deletes it.
void SetNodeProperty(DesignDocument &design, const DesignNode &node, const QString &property,
                     const QString &value)
{
    if (property == QLatin1String("name")) {
        if (QString *name = nameOf(design, node); name && !value.trimmed().isEmpty())
            *name = value.trimmed();
        return;
    }
    if (node.kind == DesignNode::Kind::Query && property == QLatin1String("master")) {
        if (node.index >= 0 && node.index < design.queries.size())
            design.queries[node.index].master = value.trimmed();
        return;
    }
    ReportProps *props = propsOf(design, node);
    if (!props)
        return;
    if (value.isEmpty())
        props->remove(property);
    else
        props->insert(property, value);
}

// Variables and queries are reported as having content without checking their index; items only
// when their type is text.
bool NodeHasContent(const DesignNode &node, const DesignDocument &design)
{
    if (node.kind == DesignNode::Kind::Variable || node.kind == DesignNode::Kind::Query)
        return true;
    const ReportItem *item = DesignItem(const_cast<DesignDocument &>(design), node);
    return item && item->type == QLatin1String("text");
}

QString NodeContent(const DesignDocument &design, const DesignNode &node)
{
    if (node.kind == DesignNode::Kind::Variable && node.index >= 0
        && node.index < design.variables.size())
        return design.variables.at(node.index).value;
    if (node.kind == DesignNode::Kind::Query && node.index >= 0
        && node.index < design.queries.size())
        return design.queries.at(node.index).sql;
    const ReportItem *item = DesignItem(const_cast<DesignDocument &>(design), node);
    return item ? item->prop(QStringLiteral("text")) : QString();
}

// For a variable this writes the value, for a query the SQL, and for a resolved item the text.
// Writing an item's text also removes its expressions property. Other nodes are left unchanged.
void SetNodeContent(DesignDocument &design, const DesignNode &node, const QString &content)
{
    if (node.kind == DesignNode::Kind::Variable && node.index >= 0
        && node.index < design.variables.size()) {
        design.variables[node.index].value = content;
    } else if (node.kind == DesignNode::Kind::Query && node.index >= 0
               && node.index < design.queries.size()) {
        design.queries[node.index].sql = content;
    } else if (ReportItem *item = DesignItem(design, node)) {
        item->props.insert(QStringLiteral("text"), content);
        item->props.remove(QStringLiteral("expressions"));
    }
}

// Tree captions. Bands show their name with the kind, plus the dataset for data bands and the
// condition for group headers. Items show their name, their type and a one-line preview of their
// text.
QString NodeCaption(const DesignDocument &design, const DesignNode &node)
{
    DesignDocument &editable = const_cast<DesignDocument &>(design);
    switch (node.kind) {
    case DesignNode::Kind::Report:
        return QStringLiteral("Rapor");
    case DesignNode::Kind::Page:
        return QStringLiteral("Sayfa: ") + NodeProperty(design, node, QStringLiteral("name"));
    case DesignNode::Kind::Band: {
        const ReportBand *band = DesignBand(editable, node);
        if (!band)
            return {};
        QString detail = BandKindName(band->kind);
        if (IsDataBand(band->kind))
            detail += QStringLiteral(": ") + band->prop(QStringLiteral("dataset"));
        if (band->kind == BandKind::GroupHeader)
            detail += QStringLiteral(": ") + band->prop(QStringLiteral("condition"));
        return band->name + QStringLiteral("  [") + detail + QLatin1Char(']');
    }
    case DesignNode::Kind::Item: {
        const ReportItem *item = DesignItem(editable, node);
        if (!item)
            return {};
        QString text = item->prop(QStringLiteral("text")).simplified();
        // Text longer than 30 characters becomes its first 28 plus an ellipsis; e.g. 40 characters
        // show as 29.
        if (text.size() > 30)
            text = text.left(28) + QStringLiteral("…");
        return item->name + QStringLiteral("  (") + item->type + QLatin1Char(')')
               + (text.isEmpty() ? QString() : QStringLiteral("  ") + text);
    }
    case DesignNode::Kind::Styles:
        return QStringLiteral("Stiller");
    case DesignNode::Kind::Variables:
        return QStringLiteral("Değişkenler");
    case DesignNode::Kind::Queries:
        return QStringLiteral("Sorgular");
    case DesignNode::Kind::Style:
    case DesignNode::Kind::Variable:
    case DesignNode::Kind::Query:
        return NodeProperty(design, node, QStringLiteral("name"));
    }
    return {};
}

// Returns the new band's address, or an empty node with `error` set. A design without pages gets
// one first, and the page index is clamped into range. Group footers go inside the selected group
// header. Page-level kinds go on the top-level list. Every other kind, including a master band
// when a data band is selected, goes inside the nearest data band at or above the selection.
DesignNode AddDesignBand(DesignDocument &design, const DesignNode &at, BandKind kind,
                         QString *error)
{
    if (design.pages.isEmpty())
        AddDesignPage(design);
    DesignNode container;
    container.page = qBound(0, at.page, int(design.pages.size()) - 1);
    ReportBand band;
    band.kind = kind;
    // Each new band gets a unique name, a height of 20 and, for data kinds, the default dataset
    // name.
    band.name = design.uniqueName(bandPrefix(kind));
    band.props.insert(QStringLiteral("height"), QStringLiteral("20"));
    if (IsDataBand(kind))
        band.props.insert(QStringLiteral("dataset"), QStringLiteral("frDB"));
    const ReportBand *selected = DesignBand(design, at);
    // A detail data band always nests inside a data band. A master data band nests only when a
    // data band is selected; otherwise it goes on the page.
    const bool detailOfSelection
        = kind == BandKind::DetailData
          || (kind == BandKind::MasterData && selected && IsDataBand(selected->kind));
    if (kind == BandKind::GroupFooter) {
        if (!selected || selected->kind != BandKind::GroupHeader) {
            *error = QStringLiteral("Grup alt bandı bir grup bandının içine eklenir; önce grup "
                                    "bandını seçiniz.");
            return {};
        }
        container.bands = at.bands;
    } else if (isPageBand(kind) && !detailOfSelection) {
        container.bands.clear();
    } else {
        const DesignNode data = dataBandAt(design, at);
        if (data.bands.isEmpty()) {
            *error = QStringLiteral("Bu bant bir veri bandının içine eklenir; önce veri bandını "
                                    "seçiniz.");
            return {};
        }
        container.bands = data.bands;
        container.page = data.page;
    }
    // Resolved only after the container is chosen. A stale group header path ends here with an
    // error.
    QList<ReportBand> *list = bandList(design, container.page, container.bands);
    if (!list) {
        *error = QStringLiteral("Bandın yeri bulunamadı.");
        return {};
    }
    list->append(band);
    DesignNode added;
    added.kind = DesignNode::Kind::Band;
    added.page = container.page;
    added.bands = container.bands;
    // Appended last, so the address is the container path plus the list's last index.
    added.bands.append(int(list->size()) - 1);
    return added;
}

// DesignBand reads only the band path, so an item node adds to the band that holds that item. New
// items sit at 0,0 and measure 120 by 18, or 200 by 0 for a line. Text items start with their own
// name as their text.
DesignNode AddDesignItem(DesignDocument &design, const DesignNode &at, const QString &type,
                         QString *error)
{
    ReportBand *band = DesignBand(design, at);
    if (!band) {
        *error = QStringLiteral("Nesne bir bandın içine eklenir; önce bandı seçiniz.");
        return {};
    }
    static const QHash<QString, QString> prefixes
        = {{QStringLiteral("text"), QStringLiteral("Memo")},
           {QStringLiteral("picture"), QStringLiteral("Picture")},
           {QStringLiteral("line"), QStringLiteral("Line")},
           {QStringLiteral("rect"), QStringLiteral("Shape")}};
    ReportItem item;
    item.type = type;
    // Unknown types get the generic prefix, but the type is stored exactly as given.
    item.name = design.uniqueName(prefixes.value(type, QStringLiteral("Object")));
    item.props = {{QStringLiteral("left"), QStringLiteral("0")},
                  {QStringLiteral("top"), QStringLiteral("0")},
                  {QStringLiteral("width"),
                   type == QLatin1String("line") ? QStringLiteral("200") : QStringLiteral("120")},
                  {QStringLiteral("height"),
                   type == QLatin1String("line") ? QStringLiteral("0") : QStringLiteral("18")}};
    if (type == QLatin1String("text"))
        item.props.insert(QStringLiteral("text"), item.name);
    band->items.append(item);
    DesignNode added = at;
    added.kind = DesignNode::Kind::Item;
    added.index = int(band->items.size()) - 1;
    return added;
}

DesignNode AddDesignStyle(DesignDocument &design)
{
    design.styles.append({design.uniqueName(QStringLiteral("Style")), {}});
    // Style, variable and query nodes have page -1 and no band path; only the index addresses
    // them.
    return {DesignNode::Kind::Style, -1, {}, int(design.styles.size()) - 1};
}

DesignNode AddDesignVariable(DesignDocument &design)
{
    design.variables.append({design.uniqueName(QStringLiteral("Degisken")), QString()});
    return {DesignNode::Kind::Variable, -1, {}, int(design.variables.size()) - 1};
}

DesignNode AddDesignQuery(DesignDocument &design)
{
    design.queries.append({design.uniqueName(QStringLiteral("qSorgu")), QStringLiteral("SELECT "),
                           QStringLiteral("frDB")});
    return {DesignNode::Kind::Query, -1, {}, int(design.queries.size()) - 1};
}

// A new page starts on A4 in portrait with no bands.
DesignNode AddDesignPage(DesignDocument &design)
{
    ReportPage page;
    page.name = design.uniqueName(QStringLiteral("Page"));
    page.props = {{QStringLiteral("paper"), QStringLiteral("A4")},
                  {QStringLiteral("orientation"), QStringLiteral("portrait")}};
    design.pages.append(page);
    return {DesignNode::Kind::Page, int(design.pages.size()) - 1, {}, -1};
}

// Returns whether anything was removed. The last remaining page is kept. Removing a band also
// removes its nested bands and items. Later siblings move down one index, so addresses held for
// them become stale.
bool RemoveDesignNode(DesignDocument &design, const DesignNode &node)
{
    switch (node.kind) {
    case DesignNode::Kind::Page:
        if (node.page < 0 || node.page >= design.pages.size() || design.pages.size() < 2)
            return false;
        design.pages.removeAt(node.page);
        return true;
    case DesignNode::Kind::Band: {
        QList<ReportBand> *list
            = bandList(design, node.page, node.bands.mid(0, node.bands.size() - 1));
        if (!list || node.bands.isEmpty() || node.bands.last() >= list->size())
            return false;
        list->removeAt(node.bands.last());
        return true;
    }
    case DesignNode::Kind::Item: {
        ReportBand *band = DesignBand(design, node);
        if (!band || node.index < 0 || node.index >= band->items.size())
            return false;
        band->items.removeAt(node.index);
        return true;
    }
    case DesignNode::Kind::Style:
        if (node.index < 0 || node.index >= design.styles.size())
            return false;
        design.styles.removeAt(node.index);
        return true;
    case DesignNode::Kind::Variable:
        if (node.index < 0 || node.index >= design.variables.size())
            return false;
        design.variables.removeAt(node.index);
        return true;
    case DesignNode::Kind::Query:
        if (node.index < 0 || node.index >= design.queries.size())
            return false;
        design.queries.removeAt(node.index);
        return true;
    default:
        return false;
    }
}

// Moves a node `delta` places within its own list and returns the new address. When the target is
// outside the list, e.g. index 0 moved by -1, the node comes back unchanged. Pages and other kinds
// are not moved. Only the returned address is updated; the nodes passed over shift by one place.
DesignNode MoveDesignNode(DesignDocument &design, const DesignNode &node, int delta)
{
    DesignNode moved = node;
    switch (node.kind) {
    case DesignNode::Kind::Band: {
        QList<ReportBand> *list
            = bandList(design, node.page, node.bands.mid(0, node.bands.size() - 1));
        if (!list || node.bands.isEmpty())
            return node;
        const int index = node.bands.last();
        if (index + delta < 0 || index + delta >= list->size())
            return node;
        list->move(index, index + delta);
        moved.bands.last() = index + delta;
        return moved;
    }
    case DesignNode::Kind::Item: {
        ReportBand *band = DesignBand(design, node);
        if (!band || node.index + delta < 0 || node.index + delta >= band->items.size())
            return node;
        band->items.move(node.index, node.index + delta);
        moved.index += delta;
        return moved;
    }
    case DesignNode::Kind::Style:
    case DesignNode::Kind::Variable:
    case DesignNode::Kind::Query: {
        // Shared by the three flat lists. When the target is out of range, `moved` keeps its old
        // index.
        const auto shift = [&](auto &list) {
            if (node.index + delta < 0 || node.index + delta >= list.size())
                return;
            list.move(node.index, node.index + delta);
            moved.index += delta;
        };
        if (node.kind == DesignNode::Kind::Style)
            shift(design.styles);
        else if (node.kind == DesignNode::Kind::Variable)
            shift(design.variables);
        else
            shift(design.queries);
        return moved;
    }
    default:
        return node;
    }
}
