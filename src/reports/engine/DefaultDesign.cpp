/*
 * Builds the starting design in memory with three small helpers that turn numbers into the string
 * properties a design keeps: textItem and rule make objects, band makes bands, and
 * DefaultReportDesign nests them under one page. Every position, size and flag is stored as text,
 * so numbers go through QString::number. Bands and objects are value types, so each child is
 * finished before it is copied into its parent.
 */
#include "reports/engine/DefaultDesign.h"

namespace {

// `extra` is copied first and the text and geometry are inserted after it, so those five keys
// always come from the arguments even if `extra` holds them too; callers pass only formatting such
// as size, style, halign or wordWrap there.
ReportItem textItem(const QString &name, const QString &text, double left, double top, double width,
                    double height, const ReportProps &extra = {})
{
    ReportItem item;
    item.type = QStringLiteral("text");
    item.name = name;
    item.props = extra;
    item.props.insert(QStringLiteral("text"), text);
    item.props.insert(QStringLiteral("left"), QString::number(left));
    item.props.insert(QStringLiteral("top"), QString::number(top));
    item.props.insert(QStringLiteral("width"), QString::number(width));
    item.props.insert(QStringLiteral("height"), QString::number(height));
    return item;
}

// A flat line from the band's left edge: height "0" keeps it horizontal, `top` is its offset
// inside the band and `width` its length; it carries no text or style.
ReportItem rule(const QString &name, double top, double width)
{
    ReportItem item;
    item.type = QStringLiteral("line");
    item.name = name;
    item.props = {{QStringLiteral("left"), QStringLiteral("0")},
                  {QStringLiteral("top"), QString::number(top)},
                  {QStringLiteral("width"), QString::number(width)},
                  {QStringLiteral("height"), QStringLiteral("0")}};
    return item;
}

// As in textItem, the height argument is inserted last and wins over any "height" in `extra`.
ReportBand band(BandKind kind, const QString &name, double height, const ReportProps &extra = {})
{
    ReportBand result;
    result.kind = kind;
    result.name = name;
    result.props = extra;
    result.props.insert(QStringLiteral("height"), QString::number(height));
    return result;
}

} // namespace

DesignDocument DefaultReportDesign()
{
    // Full-width objects use this width, and right-aligned ones sit at width minus their own width
    // so their right edge meets it, for example Memo3 at 718 - 110 = 608 with width 110 ends at
    // 718.
    constexpr double width = 718;
    DesignDocument design;
    // Objects refer to these styles by name through their "style" property, as Memo1 does with
    // "Title" and GMemo with "Group header".
    design.styles = {
        {QStringLiteral("Title"),
         {{QStringLiteral("size"), QStringLiteral("14")},
          {QStringLiteral("bold"), QStringLiteral("1")},
          {QStringLiteral("color"), QStringLiteral("navy")}}},
        {QStringLiteral("Header"),
         {{QStringLiteral("size"), QStringLiteral("9")},
          {QStringLiteral("bold"), QStringLiteral("1")},
          {QStringLiteral("color"), QStringLiteral("navy")}}},
        {QStringLiteral("Group header"),
         {{QStringLiteral("size"), QStringLiteral("9")},
          {QStringLiteral("bold"), QStringLiteral("1")},
          {QStringLiteral("fill"), QStringLiteral("15790320")}}},
        {QStringLiteral("Data"), {{QStringLiteral("size"), QStringLiteral("9")}}},
        {QStringLiteral("Group footer"),
         {{QStringLiteral("size"), QStringLiteral("9")},
          {QStringLiteral("bold"), QStringLiteral("1")}}},
        {QStringLiteral("Header line"), {{QStringLiteral("frame"), QStringLiteral("bottom")}}},
    };

    ReportPage page;
    page.name = QStringLiteral("Page1");
    page.props = {{QStringLiteral("paper"), QStringLiteral("A4")},
                  {QStringLiteral("orientation"), QStringLiteral("portrait")},
                  {QStringLiteral("left"), QStringLiteral("10")},
                  {QStringLiteral("top"), QStringLiteral("10")},
                  {QStringLiteral("right"), QStringLiteral("10")},
                  {QStringLiteral("bottom"), QStringLiteral("10")}};

    ReportBand title = band(BandKind::ReportTitle, QStringLiteral("ReportTitle1"), 64);
    title.items = {
        textItem(QStringLiteral("Unvan1"), QString(), 0, 0, 480, 18,
                 {{QStringLiteral("size"), QStringLiteral("8")},
                  {QStringLiteral("wordWrap"), QStringLiteral("0")}}),
        textItem(QStringLiteral("Memo1"), QStringLiteral("Report"), 0, 24, 560, 28,
                 {{QStringLiteral("style"), QStringLiteral("Title")}}),
        textItem(QStringLiteral("Memo3"), QStringLiteral("[Date]\n[Time]"), width - 110, 0, 110, 34,
                 {{QStringLiteral("size"), QStringLiteral("8")},
                  {QStringLiteral("halign"), QStringLiteral("right")}}),
    };

    ReportBand pageHeader = band(BandKind::PageHeader, QStringLiteral("PageHeader1"), 20);
    pageHeader.items = {textItem(QStringLiteral("Kosullar"), QString(), 0, 0, width, 18,
                                 {{QStringLiteral("size"), QStringLiteral("8")}})};

    ReportBand master = band(BandKind::MasterData, QStringLiteral("MasterData1"), 17,
                             {{QStringLiteral("dataset"), QStringLiteral("frDB")},
                              {QStringLiteral("alternateFill"), QStringLiteral("#EEF2F7")}});
    ReportBand header = band(BandKind::Header, QStringLiteral("Header1"), 18,
                             {{QStringLiteral("reprint"), QStringLiteral("1")}});
    // Hidden until it gets a condition (the conversion of a layout with a "^" field).
    ReportBand group = band(BandKind::GroupHeader, QStringLiteral("GroupHeader1"), 20,
                            {{QStringLiteral("condition"), QString()},
                             {QStringLiteral("visible"), QStringLiteral("0")}});
    // GMemo starts one unit down and is 18 high, which leaves it inside the 20-high band.
    group.items = {textItem(QStringLiteral("GMemo"), QString(), 0, 1, width, 18,
                            {{QStringLiteral("style"), QStringLiteral("Group header")}})};
    ReportBand groupFooter = band(BandKind::GroupFooter, QStringLiteral("GroupFooter1"), 20);
    groupFooter.items = {rule(QStringLiteral("Line2"), 0, width)};
    // The footer must be complete before this line, because the list takes a copy; later changes
    // to `groupFooter` would not reach the design.
    group.bands = {groupFooter};
    ReportBand footer = band(BandKind::Footer, QStringLiteral("Footer1"), 22);
    footer.items = {rule(QStringLiteral("Line3"), 1, width)};
    // Header, group and footer become children of the master band, so `group` and `footer` must be
    // finished here for the same reason as the group footer.
    master.bands = {header, group, footer};

    ReportBand pageFooter = band(BandKind::PageFooter, QStringLiteral("PageFooter1"), 26);
    // The rule sits at 2 and both texts at 5, so the texts are drawn below the line within the
    // 26-high band; Memo4 ends at the right edge (598 + 120 = 718).
    pageFooter.items = {
        rule(QStringLiteral("Line1"), 2, width),
        textItem(QStringLiteral("Yetkili"), QStringLiteral("Yetkili"), 0, 5, 400, 18,
                 {{QStringLiteral("size"), QStringLiteral("8")}}),
        textItem(QStringLiteral("Memo4"), QStringLiteral(" [Page#]"), width - 120, 5, 120, 18,
                 {{QStringLiteral("size"), QStringLiteral("8")},
                  {QStringLiteral("halign"), QStringLiteral("right")}}),
    };

    // Page bands are listed in this order: title, page header, the master band with its nested
    // bands, and page footer.
    page.bands = {title, pageHeader, master, pageFooter};
    design.pages = {page};
    return design;
}
