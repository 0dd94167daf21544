/*
 * Turns a fixed-width text list layout into report design objects in two steps. ParseListLayout
 * scans the lines for a title and for the first line holding braces, which is the detail line. It
 * cuts the bracketed fields out of that line and takes each field's caption from the same columns
 * two lines higher. BuildConvertedDesign then lays those fields out on a template design, turning
 * character widths into pixels with ConvertedLayout::scale, and fills in a few named text objects.
 * The template must already hold a page and a MasterData1 band; the bands under that band are
 * found or made by kind through childBand.
 */
#include "reports/engine/LayoutConversion.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Upper case of ASCII letters only, as the title search reads lines.
QString asciiUpper(const QString &line)
{
    // Only a to z move, by 32 code points to A to Z; every other character, non-ASCII letters
    // included, is kept. The words below that contain İ therefore match only where the line
    // already has İ.
    QString upper = line;
    for (QChar &c : upper) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 32);
    }
    return upper;
}

bool isTitleLine(const QString &line)
{
    // The list words are matched against the ASCII upper case of the line, so "Report" and "list"
    // count. The analysis words are matched against the line as written, so only upper-case
    // spellings count. Spaced forms such as "R A P O R U" cover titles printed letter by letter.
    static const QStringList listWords
        = {QStringLiteral("LİSTESİ"),       QStringLiteral("R A P O R U"), QStringLiteral("RAPORU"),
           QStringLiteral("L İ S T E S İ"), QStringLiteral("L I S T"),     QStringLiteral("LIST"),
           QStringLiteral("R E P O R T"),   QStringLiteral("REPORT")};
    static const QStringList analysisWords
        = {QStringLiteral("A N A L İ Z İ"), QStringLiteral("ANALİZİ"), QStringLiteral("A N A L Y "),
           QStringLiteral("ANALY")};
    const QString upper = asciiUpper(line);
    for (const QString &word : listWords) {
        if (upper.contains(word))
            return true;
    }
    for (const QString &word : analysisWords) {
        if (line.contains(word))
            return true;
    }
    return false;
}

// Both characters anywhere on the line, in any order, make a detail-line candidate;
// ParseListLayout checks their order afterwards.
bool hasBraces(const QString &line)
{
    return line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'));
}

// Strips the marks from a field's inner text to leave a data set field name. Example: "~2TUTAR"
// loses the digit after "~" to give "~TUTAR", then the marks go, leaving "TUTAR". ".07" becomes
// entry 7 of fieldNames, or an empty name when the list is shorter.
QString fieldName(const QString &inner, const QStringList &fieldNames)
{
    QString name = inner;
    // A digit from 1 to 9 straight after "~" or "|" is the decimal count that parseField reads,
    // not part of the name.
    static const QRegularExpression digitAfterMark(QStringLiteral("([~|])[1-9]"));
    name.replace(digitAfterMark, QStringLiteral("\\1"));
    // A colon and the one character after it are dropped; a colon at the very end has nothing
    // after it, so it is chopped separately.
    static const QRegularExpression colonPair(QStringLiteral(":."));
    name.replace(colonPair, QString());
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    static const QRegularExpression marks(QStringLiteral("[$€>~|^+ \\[\\]]"));
    name.remove(marks);
    if (name.startsWith(QLatin1Char('_')))
        name.remove(0, 1);
    static const QRegularExpression numbered(QStringLiteral("^\\.(\\d\\d)$"));
    if (const QRegularExpressionMatch match = numbered.match(name); match.hasMatch())
        name = fieldNames.value(match.captured(1).toInt());
    return name;
}

// Widens the caption back to the start of a word that begins before the field's first column, then
// takes text up to the field's last column. Example: captions "  MIKTAR" and a field starting at
// column 4 walk back to column 2 and give "MIKTAR". Because mid clips a range that runs past the
// end, a short caption line just gives less text.
QString captionAt(const QString &captions, qsizetype first, qsizetype last)
{
    qsizetype start = first;
    if (start < captions.size() && captions.at(start) != QLatin1Char(' ')) {
        while (start > 0 && captions.at(start - 1) != QLatin1Char(' '))
            --start;
    }
    return captions.mid(start, last - start + 1).trimmed();
}

// The mark is the character after "[", and for "~" and "|" the character after that picks the
// decimals. Example: "[~3ADET ]" gives width 9, right alignment, format "###,###.###" and a total;
// "[AD  ]" gives left alignment, no format and no total.
ConvertedField parseField(const QString &field, const QString &captions, qsizetype first,
                          const QStringList &fieldNames)
{
    ConvertedField result;
    result.width = int(field.size());
    result.caption = captionAt(captions, first, first + field.size() - 1);
    const QChar mark = field.size() > 1 ? field.at(1) : QChar();
    const QChar next = field.size() > 2 ? field.at(2) : QChar();
    const QString marks = QStringLiteral("$+>|~€");
    result.alignRight = marks.contains(mark);
    // Later checks overwrite this: "~" and "|" always end with decimals, so only "+" and ">" keep
    // the integer format.
    if (QStringLiteral("+>|~").contains(mark))
        result.format = QStringLiteral("###,###");
    if (mark == QLatin1Char('~') || mark == QLatin1Char('|')) {
        if (next == QLatin1Char('1'))
            result.format = QStringLiteral("###,###.#");
        else if (next == QLatin1Char('3'))
            result.format = QStringLiteral("###,###.###");
        else if (next == QLatin1Char('4'))
            result.format = QStringLiteral("###,###.####");
        else
            result.format = QStringLiteral("###,###.##");
    }
    // The dollar and euro marks go straight to two decimals.
    if (mark == QLatin1Char('$') || mark == QChar(0x20AC))
        result.format = QStringLiteral("###,###.##");
    // Totals are made only for "$", "+" and "~"; "|", ">" and the euro sign align right and format
    // but give no total.
    result.total = QStringLiteral("$+~").contains(mark);
    result.field = fieldName(field.mid(1, field.size() - 2), fieldNames);
    return result;
}

// The geometry arguments override any of the same keys in props. The top is always "0", so callers
// that need another top set it afterwards.
ReportItem memo(const QString &name, const QString &text, double left, double width, double height,
                const ReportProps &props)
{
    ReportItem item;
    item.name = name;
    item.props = props;
    item.props.insert(QStringLiteral("text"), text);
    item.props.insert(QStringLiteral("left"), QString::number(left));
    item.props.insert(QStringLiteral("top"), QStringLiteral("0"));
    item.props.insert(QStringLiteral("width"), QString::number(width));
    item.props.insert(QStringLiteral("height"), QString::number(height));
    return item;
}

// The match is case-sensitive. "GIRISSAAT" or "KAYITTIME" counts as a time, but "SAATTarih" does
// not, because it also holds a date word. A lower-case "saat" matches neither list.
bool isTimeField(const QString &name)
{
    const bool time = name.contains(QLatin1String("TIME")) || name.contains(QLatin1String("Time"))
                      || name.contains(QLatin1String("SAAT"));
    const bool date = name.contains(QLatin1String("Date")) || name.contains(QLatin1String("Tarih"))
                      || name.contains(QStringLiteral("Tarıh"));
    return time && !date;
}

// The first band of `kind` inside `parent`, made when there is none. Adding may move the
// other bands of `parent`: take pointers to them afterwards.
ReportBand *childBand(ReportBand &parent, BandKind kind, const QString &name)
{
    for (ReportBand &band : parent.bands) {
        if (band.kind == kind)
            return &band;
    }
    ReportBand band;
    band.kind = kind;
    band.name = name;
    // New bands start 18 high; BuildConvertedDesign sets the header to 18 again and keeps the
    // master at least 15.
    band.props.insert(QStringLiteral("height"), QStringLiteral("18"));
    parent.bands.append(band);
    return &parent.bands.last();
}

// Does nothing when the design has no object of that name, so a template without one simply lacks
// that text.
void setText(DesignDocument &design, const QString &name, const QString &text)
{
    if (ReportItem *item = design.findItem(name))
        item->props.insert(QStringLiteral("text"), text);
}

} // namespace

double ConvertedLayout::scale() const
{
    if (totalWidth <= 0)
        return 0;
    const double usable = totalWidth < 140 ? 718 : 1060;
    return (usable - 3.0 * (fields.size() - 1)) / totalWidth;
}

ConvertedLayout ParseListLayout(const QStringList &lines, const QStringList &fieldNames)
{
    ConvertedLayout layout;
    qsizetype detailIndex = -1;
    // The first braced line becomes the detail line. A title line anywhere before the stop, even
    // one after the detail line, replaces any earlier title. The line holding ">>>>>>>>>" is still
    // read before the scan stops.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (hasBraces(line)) {
            if (detailIndex < 0)
                detailIndex = i;
        } else if (isTitleLine(line)) {
            layout.title = line.trimmed();
        }
        if (line.contains(QLatin1String(">>>>>>>>>")))
            break;
    }
    if (detailIndex < 0)
        return layout;
    const QString detailLine = lines.at(detailIndex);
    const qsizetype open = detailLine.indexOf(QLatin1Char('{'));
    const qsizetype close = detailLine.indexOf(QLatin1Char('}'), open);
    // A "}" that only appears before the "{" leaves no detail, so the layout keeps just its title.
    if (close < 0)
        return layout;
    const QString detail = detailLine.mid(open, close - open + 1);
    // Padding to close + 1 characters and then cutting from open gives the captions the same
    // columns as detail, whose index 0 is the "{". Without a line two above, every caption comes
    // out empty.
    const QString captions = (detailIndex >= 2 ? lines.at(detailIndex - 2) : QString())
                                 .leftJustified(close + 1)
                                 .mid(open, close - open + 1);
    qsizetype pos = 0;
    // Each "[" is searched for after the previous "]". An unclosed "[" ends the search, and
    // anything past 51 fields is dropped.
    while (layout.fields.size() < MaxConvertedFields) {
        const qsizetype first = detail.indexOf(QLatin1Char('['), pos);
        if (first < 0)
            break;
        const qsizetype last = detail.indexOf(QLatin1Char(']'), first);
        if (last < 0)
            break;
        const QString text = detail.mid(first, last - first + 1);
        ConvertedField field = parseField(text, captions, first, fieldNames);
        // A field marked "^" is still an ordinary field as well; when several fields carry the
        // mark, the last one becomes the group.
        if (text.size() > 1 && text.at(1) == QLatin1Char('^'))
            layout.groupField = field.field;
        // totalWidth counts brackets too, and it feeds both landscape() and scale().
        layout.totalWidth += field.width;
        layout.fields.append(field);
        pos = last + 1;
    }
    return layout;
}

bool BuildConvertedDesign(DesignDocument &design, const ConvertedLayout &layout,
                          const ConversionTexts &texts, QString *error)
{
    // Both failure paths return before design is changed; error is written without a check, so it
    // must not be null.
    if (layout.fields.isEmpty() || layout.totalWidth <= 0) {
        *error = QStringLiteral("Liste tasarımında alan bulunamadı; rapor oluşturulamadı.");
        return false;
    }
    ReportBand *master = design.findBand(QStringLiteral("MasterData1"));
    if (!master || design.pages.isEmpty()) {
        *error = QStringLiteral("Şablonda MasterData1 bandı yok.");
        return false;
    }
    const QString reference = QStringLiteral("frDB.\"%1\"");
    // Header1 and Footer1 are made first so that a template without them gets those names; the
    // later lookups with empty names only find them again.
    childBand(*master, BandKind::Header, QStringLiteral("Header1"));
    childBand(*master, BandKind::Footer, QStringLiteral("Footer1"));
    // Without a group, the template's group header and group footer directly under the master are
    // removed, together with any footer nested in that header.
    if (layout.groupField.isEmpty()) {
        master->bands.removeIf([](const ReportBand &band) {
            return band.kind == BandKind::GroupHeader || band.kind == BandKind::GroupFooter;
        });
    } else {
        childBand(*master, BandKind::GroupHeader, QStringLiteral("GroupHeader1"));
    }
    // The pointers are taken only now, after every append to master's bands, because appending may
    // move those bands.
    ReportBand *header = childBand(*master, BandKind::Header, QString());
    ReportBand *footer = childBand(*master, BandKind::Footer, QString());
    ReportBand *groupFooter = nullptr;
    if (!layout.groupField.isEmpty()) {
        ReportBand *group = childBand(*master, BandKind::GroupHeader, QString());
        // The condition is the group field as an frDB reference, e.g. frDB."BOLUM" for the group
        // field BOLUM. Removing "visible" matters because the compiler skips bands whose visible
        // is "0".
        group->props.insert(QStringLiteral("condition"), reference.arg(layout.groupField));
        group->props.remove(QStringLiteral("visible"));
        // groupFooter is appended to the group band, not to the master, so header and footer stay
        // valid.
        groupFooter = childBand(*group, BandKind::GroupFooter, QStringLiteral("GroupFooter1"));
        if (ReportItem *gmemo = design.findItem(QStringLiteral("GMemo")))
            gmemo->props.insert(QStringLiteral("text"), QLatin1Char('[')
                                                            + reference.arg(layout.groupField)
                                                            + QLatin1Char(']'));
    }

    ReportPage &page = design.pages.first();
    page.props.insert(QStringLiteral("orientation"), layout.landscape()
                                                         ? QStringLiteral("landscape")
                                                         : QStringLiteral("portrait"));
    // Each field's pixel width is its character width times scale, rounded, and left then moves on
    // by that width plus the 3-pixel gap. Example: with scale 7.06, a 10-character field gets 71
    // pixels and the next field starts at 74.
    const double scale = layout.scale();
    // The template's master height is kept but never below 15, the height of the value memos; 17
    // is used when the template gives none.
    master->props.insert(QStringLiteral("height"),
                         QString::number(qMax(15.0, master->number(QStringLiteral("height"), 17))));
    header->props.insert(QStringLiteral("height"), QStringLiteral("18"));
    double left = 0;
    for (int i = 0; i < layout.fields.size(); ++i) {
        const ConvertedField &field = layout.fields.at(i);
        const double width = std::round(field.width * scale);
        const QString n = QString::number(i + 1);
        const QString align = field.alignRight ? QStringLiteral("right") : QStringLiteral("left");
        header->items.append(memo(QStringLiteral("Baslik") + n, field.caption, left, width, 16,
                                  {{QStringLiteral("fill"), QStringLiteral("128")},
                                   {QStringLiteral("color"), QStringLiteral("white")},
                                   {QStringLiteral("size"), QStringLiteral("8")},
                                   {QStringLiteral("bold"), QStringLiteral("1")},
                                   {QStringLiteral("wordWrap"), QStringLiteral("0")},
                                   {QStringLiteral("halign"), align}}));
        QString format;
        // Time fields show hours and minutes. Other numeric fields keep two decimals when their
        // list format has a point, and none otherwise; text fields get no format.
        if (isTimeField(field.field))
            format = QStringLiteral("HH:MM");
        else if (!field.format.isEmpty())
            format = field.format.contains(QLatin1Char('.')) ? QStringLiteral("%2.2f")
                                                             : QStringLiteral("%2.0f");
        ReportProps props = {{QStringLiteral("size"), QStringLiteral("8")},
                             {QStringLiteral("wordWrap"), QStringLiteral("0")},
                             {QStringLiteral("halign"), align}};
        if (!format.isEmpty())
            props.insert(QStringLiteral("format"), format);
        // An empty name or "#" leaves the value memo in place but blank, and it also prevents a
        // total for that field.
        const QString value
            = field.field.isEmpty() || field.field == QLatin1String("#")
                  ? QString()
                  : QLatin1Char('[') + reference.arg(field.field) + QLatin1Char(']');
        master->items.append(memo(QStringLiteral("Alan") + n, value, left, width, 15, props));
        if (field.total && !value.isEmpty()) {
            // The sum runs over MasterData1, the band the value memos sit on. The group total uses
            // the same expression, with two decimals forced.
            const QString sum = QStringLiteral("[SUM(<frDB.\"%1\">,MasterData1)]").arg(field.field);
            ReportProps totalProps = props;
            totalProps.insert(QStringLiteral("bold"), QStringLiteral("1"));
            ReportItem total = memo(QStringLiteral("Toplam") + n, sum, left, width, 16, totalProps);
            total.props.insert(QStringLiteral("top"), QStringLiteral("3"));
            footer->items.append(total);
            if (groupFooter) {
                totalProps.insert(QStringLiteral("format"), QStringLiteral("%2.2f"));
                ReportItem groupTotal
                    = memo(QStringLiteral("GToplam") + n, sum, left, width, 16, totalProps);
                groupTotal.props.insert(QStringLiteral("top"), QStringLiteral("2"));
                groupFooter->items.append(groupTotal);
            }
        }
        left += width + 3;
    }

    // Kosullar keeps the template's text when there are no conditions. When the template lacks
    // Unvan1, it is made on the first report title band of the first page; with no such band, the
    // setText below finds nothing.
    setText(design, QStringLiteral("Memo1"), layout.title);
    setText(design, QStringLiteral("Yetkili"), QStringLiteral("Yetkili:") + texts.userCode);
    if (!texts.conditions.isEmpty())
        setText(design, QStringLiteral("Kosullar"), texts.conditions);
    if (!design.findItem(QStringLiteral("Unvan1"))) {
        for (ReportBand &band : page.bands) {
            if (band.kind == BandKind::ReportTitle) {
                band.items.append(memo(QStringLiteral("Unvan1"), QString(), 0, 480, 18,
                                       {{QStringLiteral("size"), QStringLiteral("8")},
                                        {QStringLiteral("wordWrap"), QStringLiteral("0")}}));
                break;
            }
        }
    }
    setText(design, QStringLiteral("Unvan1"), QStringLiteral("Vorlind \n") + texts.companyTitle);
    return true;
}
