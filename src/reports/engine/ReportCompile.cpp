/*
 * Compiles a design into the CompiledReport the engine runs. That report holds pages with margins
 * in pixels, a tree of compiled bands, their objects with styles resolved, parsed expressions, and
 * the aggregates and field uses those expressions register. CompileReport sets the variables
 * first. Compiler then walks each page's bands and recurses into child bands, while one
 * CompileScope tells the expression parser which band, data source and object it is in. Aggregates
 * only name their data band, so they are linked once every band exists; the first error is kept,
 * the walk goes on, and compilation then reports failure.
 */
#include "reports/engine/CompiledReport.h"
#include "reports/engine/ReportData.h"

#include "core/settings/Paths.h"

#include <QFileInfo>

namespace {

// Converts millimetres to 96-dpi pixels: the default 10 mm margin is about 37.8 pixels.
constexpr double kPixelsPerMm = 96.0 / 25.4;
const QString kDefaultFont = QStringLiteral("DejaVu Sans");

// The expression parser's view of the report during compilation: it looks up sources and
// variables, and it records what expressions use, tagged with the band and object being compiled.
class CompileScope : public ExpressionScope
{
public:
    CompileScope(CompiledReport &report, ReportSources &sources)
        : m_report(report)
        , m_sources(sources)
    {
    }

    int sourceIndex(const QString &name) const override { return m_sources.indexOf(name); }
    int bandSource() const override { return m_bandSource; }
    // Names match in any case because CompileReport stores variable names in upper case.
    bool isVariable(const QString &name) const override
    {
        return m_report.variables.contains(name.toUpper());
    }
    // Returns the aggregate's index in m_report.aggregates; its data band stays null until
    // resolveAggregates.
    int addAggregate(const AggregateDefinition &definition) override
    {
        m_report.aggregates.push_back({definition, m_owner, nullptr});
        return int(m_report.aggregates.size()) - 1;
    }

    void fieldUsed(int source, const QString &name) override
    {
        // Each use is recorded with the current object's name, or with the band's name for
        // band-level expressions such as group conditions.
        m_report.fields.push_back({source, name, m_object});
    }

    // Called before a band's objects are compiled. It also resets the object name to the band's
    // name, so an expression outside any object is attributed to the band.
    void enter(const CompiledBand *owner, int bandSource)
    {
        m_owner = owner;
        m_bandSource = bandSource;
        m_object = owner ? owner->name : QString();
    }
    void setObject(const QString &name) { m_object = name; }

private:
    CompiledReport &m_report;
    ReportSources &m_sources;
    const CompiledBand *m_owner = nullptr;
    int m_bandSource = -1;
    QString m_object;
};

// An object's setting: its own, else its style's, else `fallback`.
class ItemProps
{
public:
    ItemProps(const ReportItem &item, const DesignDocument &design)
        : m_item(item)
        , m_style(design.findStyle(item.prop(QStringLiteral("style"))))
    {
    }

    QString text(const QString &key, const QString &fallback = QString()) const
    {
        if (m_item.props.contains(key))
            return m_item.props.value(key);
        if (m_style && m_style->props.contains(key))
            return m_style->props.value(key);
        return fallback;
    }
    // A missing value or one that does not parse as a number gives fallback.
    double number(const QString &key, double fallback) const
    {
        bool ok = false;
        const double value = text(key).toDouble(&ok);
        return ok ? value : fallback;
    }
    // Only "1" and "true" in any case count as true; any other text, such as "yes", is false, and
    // a missing value gives fallback.
    bool flag(const QString &key, bool fallback) const
    {
        const QString value = text(key);
        if (value.isEmpty())
            return fallback;
        return value == QLatin1String("1")
               || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }

private:
    const ReportItem &m_item;
    const ReportStyle *m_style;
};

// Unknown or missing values fall back to left and top, so the result always carries one horizontal
// and one vertical flag.
Qt::Alignment alignmentOf(const ItemProps &props)
{
    Qt::Alignment alignment;
    const QString h = props.text(QStringLiteral("halign")).toLower();
    if (h == QLatin1String("right"))
        alignment |= Qt::AlignRight;
    else if (h == QLatin1String("center"))
        alignment |= Qt::AlignHCenter;
    else if (h == QLatin1String("justify"))
        alignment |= Qt::AlignJustify;
    else
        alignment |= Qt::AlignLeft;
    const QString v = props.text(QStringLiteral("valign")).toLower();
    if (v == QLatin1String("center"))
        alignment |= Qt::AlignVCenter;
    else if (v == QLatin1String("bottom"))
        alignment |= Qt::AlignBottom;
    else
        alignment |= Qt::AlignTop;
    return alignment;
}

// Embedded base64 data wins; when it is absent or does not load, the file setting is tried. For a
// relative path, "img\logo.png" looks for "logo.png" with FindFileIgnoringCase under
// ProgramFolder("img"), while "logo.png" alone passes an empty folder. A failed load gives a null
// image, which the canvases skip.
QImage loadPicture(const ItemProps &props)
{
    QImage image;
    const QString data = props.text(QStringLiteral("data"));
    if (!data.isEmpty() && image.loadFromData(QByteArray::fromBase64(data.toLatin1())))
        return image;
    QString file = props.text(QStringLiteral("file"));
    if (file.isEmpty())
        return image;
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (QFileInfo(file).isRelative())
        file = FindFileIgnoringCase(ProgramFolder(QFileInfo(file).path() == QLatin1String(".")
                                                      ? QString()
                                                      : QFileInfo(file).path()),
                                    QFileInfo(file).fileName());
    image.load(file);
    return image;
}

class Compiler
{
public:
    Compiler(const DesignDocument &design, ReportSources &sources, CompiledReport &report)
        : m_design(design)
        , m_sources(sources)
        , m_report(report)
        , m_scope(report, sources)
    {
    }

    bool compile(QString *error)
    {
        for (const ReportPage &page : m_design.pages) {
            CompiledPage compiled;
            compiled.geometry = {page.widthMm(), page.heightMm(), page.landscape()};
            compiled.left = page.number(QStringLiteral("left"), 10) * kPixelsPerMm;
            compiled.top = page.number(QStringLiteral("top"), 10) * kPixelsPerMm;
            compiled.right = page.number(QStringLiteral("right"), 10) * kPixelsPerMm;
            compiled.bottom = page.number(QStringLiteral("bottom"), 10) * kPixelsPerMm;
            for (const ReportBand &band : page.bands) {
                // Bands whose visible is "0" are left out before compiling, so nothing in them
                // registers fields or aggregates.
                if (band.prop(QStringLiteral("visible")) == QLatin1String("0"))
                    continue;
                CompiledBand *compiledBand = this->band(band, -1);
                // band returns null only when a data band's data set is missing; that error is
                // already kept, and the rest of this page is skipped.
                if (!compiledBand)
                    break;
                switch (band.kind) {
                case BandKind::ReportTitle:
                    compiled.title = compiledBand;
                    break;
                case BandKind::PageHeader:
                    compiled.pageHeader = compiledBand;
                    break;
                case BandKind::PageFooter:
                    compiled.pageFooter = compiledBand;
                    break;
                case BandKind::ReportSummary:
                    compiled.summary = compiledBand;
                    break;
                case BandKind::MasterData:
                case BandKind::DetailData:
                    compiled.dataBands.push_back(compiledBand);
                    break;
                // Any other kind at page level, such as a header, footer or group band, is
                // reported; it has already been compiled into m_report.bands.
                default:
                    fail(QStringLiteral("%1 bandı bir veri bandının içinde olmalıdır.")
                             .arg(band.name));
                }
            }
            m_report.pages.push_back(compiled);
        }
        // resolveAggregates still runs after a failure, but only the first message kept by fail is
        // returned.
        if (m_design.pages.isEmpty())
            fail(QStringLiteral("Tasarımda sayfa yok."));
        resolveAggregates();
        if (!m_error.isEmpty()) {
            *error = m_error;
            return false;
        }
        return true;
    }

private:
    // Keeps only the first message, so the first problem found is the one reported.
    void fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }

    CompiledBand *band(const ReportBand &band, int parentSource)
    {
        m_report.bands.emplace_back();
        CompiledBand &compiled = m_report.bands.back();
        compiled.kind = band.kind;
        compiled.name = band.name;
        // A missing height gives 20; startNewPage and reprint are read from the band itself,
        // without styles.
        compiled.height = band.number(QStringLiteral("height"), 20);
        compiled.startNewPage = band.flag(QStringLiteral("startNewPage"));
        compiled.reprint = band.flag(QStringLiteral("reprint"));
        compiled.alternateFill = ReportColor(band.prop(QStringLiteral("alternateFill")));
        int source = parentSource;
        // A data band switches to its own data set. Any other band inherits parentSource, so a
        // header under a data band uses that band's source, and a non-data band at page level gets
        // -1.
        if (IsDataBand(band.kind)) {
            const QString dataset = band.prop(QStringLiteral("dataset"));
            source = m_sources.indexOf(dataset);
            if (source < 0) {
                fail(QStringLiteral("%1 bandının veri kümesi \"%2\" bulunamadı.")
                         .arg(band.name, dataset));
                return nullptr;
            }
            compiled.source = source;
            compiled.currentRecordOnly
                = band.prop(QStringLiteral("range")) == QLatin1String("current");
            // columns is at least 1, even when it is set to 0 or less.
            compiled.columns = qMax(1, int(band.number(QStringLiteral("columns"), 1)));
            compiled.columnWidth = band.number(QStringLiteral("columnWidth"), 0);
            compiled.columnGap = band.number(QStringLiteral("columnGap"), 0);
        }
        // Objects are compiled before child bands because compiling a child calls enter again and
        // leaves the scope on that child.
        m_scope.enter(&compiled, source);
        for (const ReportItem &item : band.items) {
            if (item.prop(QStringLiteral("visible")) == QLatin1String("0"))
                continue;
            compiled.objects.push_back(object(item));
            // A band stretches when any of its objects does.
            compiled.stretches = compiled.stretches || compiled.objects.back().stretch;
        }
        for (const ReportBand &child : band.bands) {
            if (child.prop(QStringLiteral("visible")) == QLatin1String("0"))
                continue;
            attach(compiled, child, source);
        }
        return &compiled;
    }

    // band(child) compiles the child's own children first, so a GroupHeader already holds its
    // GroupFooter when the GroupHeader case below reads it. A GroupFooter placed directly under a
    // data band reaches the default case and fails.
    void attach(CompiledBand &parent, const ReportBand &child, int source)
    {
        CompiledBand *compiled = band(child, source);
        if (!compiled)
            return;
        if (parent.kind == BandKind::GroupHeader && child.kind == BandKind::GroupFooter) {
            parent.groupFooter = compiled;
            return;
        }
        // Under a non-data parent only a group footer inside a group header is accepted; any other
        // child is reported.
        if (!IsDataBand(parent.kind)) {
            fail(
                QStringLiteral("%1 bandı %2 bandının içinde olamaz.").arg(child.name, parent.name));
            return;
        }
        switch (child.kind) {
        case BandKind::Header:
            parent.header = compiled;
            break;
        case BandKind::Footer:
            parent.footer = compiled;
            break;
        case BandKind::GroupHeader: {
            CompiledGroup group;
            group.header = compiled;
            group.footer = compiled->groupFooter;
            // The scope is entered again because compiling the child's own bands moved it away;
            // the condition belongs to the group header and its source.
            m_scope.enter(compiled, source);
            QString error;
            const QString condition = child.prop(QStringLiteral("condition")).trimmed();
            // Without a condition every row is in one group.
            group.condition = condition.isEmpty() ? std::make_shared<const ExprNode>()
                                                  : ParseExpression(condition, m_scope, &error);
            // A failed parse leaves a null condition, and the group is still added; compile then
            // returns false.
            if (!group.condition)
                fail(QStringLiteral("%1 grup koşulu %2").arg(child.name, error));
            parent.groups.push_back(group);
            break;
        }
        case BandKind::DetailData:
        case BandKind::MasterData:
            parent.details.push_back(compiled);
            break;
        default:
            fail(
                QStringLiteral("%1 bandı %2 bandının içinde olamaz.").arg(child.name, parent.name));
        }
    }

    // Geometry defaults to 0, 0, 100 wide and 18 high, and unknown types keep CompiledObject's
    // default type.
    CompiledObject object(const ReportItem &item)
    {
        m_scope.setObject(item.name);
        const ItemProps props(item, m_design);
        CompiledObject compiled;
        compiled.rect = QRectF(
            props.number(QStringLiteral("left"), 0), props.number(QStringLiteral("top"), 0),
            props.number(QStringLiteral("width"), 100), props.number(QStringLiteral("height"), 18));
        if (item.type == QLatin1String("picture"))
            compiled.type = CompiledObject::Type::Picture;
        else if (item.type == QLatin1String("line"))
            compiled.type = CompiledObject::Type::Line;
        else if (item.type == QLatin1String("rect"))
            compiled.type = CompiledObject::Type::Rect;
        // Font, size and style flags come from the object or its style; the size defaults to 10,
        // and DejaVu Sans is used when neither names a font.
        QFont font(props.text(QStringLiteral("font"), kDefaultFont));
        font.setPointSizeF(props.number(QStringLiteral("size"), 10));
        font.setBold(props.flag(QStringLiteral("bold"), false));
        font.setItalic(props.flag(QStringLiteral("italic"), false));
        font.setUnderline(props.flag(QStringLiteral("underline"), false));
        compiled.style.font = font;
        const QColor color = ReportColor(props.text(QStringLiteral("color")));
        compiled.style.color = color.isValid() ? color : QColor(Qt::black);
        compiled.style.alignment = alignmentOf(props);
        compiled.style.wordWrap = props.flag(QStringLiteral("wordWrap"), true);
        compiled.fill = ReportColor(props.text(QStringLiteral("fill")));
        // frame is read as words: "all" sets every side, otherwise each side whose name appears is
        // set, so "left,bottom" sets two sides.
        const QString frame = props.text(QStringLiteral("frame")).toLower();
        const bool all = frame == QLatin1String("all");
        compiled.frameLeft = all || frame.contains(QLatin1String("left"));
        compiled.frameTop = all || frame.contains(QLatin1String("top"));
        compiled.frameRight = all || frame.contains(QLatin1String("right"));
        compiled.frameBottom = all || frame.contains(QLatin1String("bottom"));
        const QColor frameColor = ReportColor(props.text(QStringLiteral("frameColor")));
        compiled.frameColor = frameColor.isValid() ? frameColor : QColor(Qt::black);
        compiled.frameWidth = props.number(QStringLiteral("frameWidth"), 1);
        compiled.stretch = props.flag(QStringLiteral("stretch"), false);
        compiled.hideZeros = props.flag(QStringLiteral("hideZeros"), false);
        compiled.format = ValueFormat::parse(props.text(QStringLiteral("format")));
        compiled.keepAspect = props.flag(QStringLiteral("keepAspect"), true);
        if (compiled.type == CompiledObject::Type::Picture)
            compiled.image = loadPicture(props);
        // A line is drawn with lineWidth, falling back to frameWidth, and with the object's colour
        // when one is set, else with its frame colour.
        if (compiled.type == CompiledObject::Type::Line) {
            compiled.frameWidth = props.number(QStringLiteral("lineWidth"), compiled.frameWidth);
            compiled.frameColor = color.isValid() ? color : compiled.frameColor;
        }
        if (compiled.type == CompiledObject::Type::Text) {
            QString error;
            // The text and its expressions switch are read from the object itself, not from its
            // style. With "0", the text is kept exactly as written, brackets included; otherwise
            // parse errors are reported with the object's name.
            if (item.prop(QStringLiteral("expressions")) == QLatin1String("0"))
                compiled.text.setLiteral(item.prop(QStringLiteral("text")));
            else if (!compiled.text.compile(item.prop(QStringLiteral("text")), m_scope, &error))
                fail(QStringLiteral("%1: %2").arg(item.name, error));
            // Any text object that needs the page count marks the whole report.
            m_report.usesTotalPages = m_report.usesTotalPages || compiled.text.usesTotalPages();
        }
        return compiled;
    }

    // Matching is by band name in any case and must hit a data band; when several match, the last
    // one compiled wins. An aggregate that names a header or a missing band fails.
    void resolveAggregates()
    {
        for (CompiledAggregate &aggregate : m_report.aggregates) {
            for (const CompiledBand &band : m_report.bands) {
                if (IsDataBand(band.kind)
                    && band.name.compare(aggregate.definition.band, Qt::CaseInsensitive) == 0)
                    aggregate.dataBand = &band;
            }
            if (!aggregate.dataBand)
                fail(QStringLiteral("Toplamın bandı \"%1\" bir veri bandı değil.")
                         .arg(aggregate.definition.band));
        }
    }

    const DesignDocument &m_design;
    ReportSources &m_sources;
    CompiledReport &m_report;
    CompileScope m_scope;
    QString m_error;
};

} // namespace

// Empty text and "none" give an invalid colour, which callers read as no fill or replace with
// black. A decimal number is split into bytes: 255 gives pure red and 16711680 pure blue. Anything
// else goes to QColor::fromString, such as "#ff0000" or "white".
QColor ReportColor(const QString &text)
{
    const QString value = text.trimmed();
    if (value.isEmpty() || value.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        return {};
    bool number = false;
    const qlonglong desktop = value.toLongLong(&number);
    if (number) {
        // Blue in the high byte, red in the low one.
        return QColor(int(desktop & 0xFF), int((desktop >> 8) & 0xFF), int((desktop >> 16) & 0xFF));
    }
    return QColor::fromString(value);
}

bool CompileReport(const DesignDocument &design, ReportSources &sources,
                   const ReportRunValues &values, CompiledReport *report, QString *error)
{
    report->sources = &sources;
    report->now = values.now;
    // Design variables go in first, and run values only fill names the design lacks, so a design
    // value wins over a run value of the same name in any case. Keys are stored in upper case for
    // isVariable.
    for (const ReportVariable &variable : design.variables)
        report->variables.insert(variable.name.toUpper(), variable.value);
    for (auto it = values.variables.cbegin(); it != values.variables.cend(); ++it) {
        if (!report->variables.contains(it.key().toUpper()))
            report->variables.insert(it.key().toUpper(), it.value());
    }
    // Pages, bands and aggregates are appended to whatever report already holds.
    return Compiler(design, sources, *report).compile(error);
}
