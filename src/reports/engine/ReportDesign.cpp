/*
 * Provides lookups and derived values over the design structures: band kind names, typed reads of
 * property texts, page geometry and name searches through nested bands. Property texts are parsed
 * on each call by two shared helpers, and the caller's fallback is used when a text is missing or
 * unreadable. Searches go depth first through each page's bands and their children and stop at the
 * first case-insensitive match, so of two equal names the first in that order wins.
 */
#include "reports/engine/ReportDesign.h"

#include <QSet>

#include <functional>

namespace {

struct KindName
{
    BandKind kind;
    const char *name;
};

// One table serves both directions: BandKindName maps a kind to its file text, and
// BandKindFromName maps text back without regard to case, so "MasterData" reads as
// BandKind::MasterData.
constexpr KindName kBandKindNames[] = {
    {BandKind::ReportTitle, "reportTitle"},
    {BandKind::PageHeader, "pageHeader"},
    {BandKind::Header, "header"},
    {BandKind::GroupHeader, "groupHeader"},
    {BandKind::MasterData, "masterData"},
    {BandKind::DetailData, "detailData"},
    {BandKind::GroupFooter, "groupFooter"},
    {BandKind::Footer, "footer"},
    {BandKind::ReportSummary, "reportSummary"},
    {BandKind::PageFooter, "pageFooter"},
};

double propNumber(const ReportProps &props, const QString &key, double fallback)
{
    bool ok = false;
    const double value = props.value(key).toDouble(&ok);
    // A missing key or a text that does not parse as a number, such as "12mm", gives the fallback.
    return ok ? value : fallback;
}

bool propFlag(const ReportProps &props, const QString &key, bool fallback)
{
    const QString value = props.value(key);
    if (value.isEmpty())
        return fallback;
    // Only "1" or "true" in any case is true. Any other nonempty text, such as "yes", is false;
    // only a missing or empty value takes the fallback.
    return value == QLatin1String("1")
           || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Visits every band of the design, depth first, until `visit` answers true.
bool forEachBand(QList<ReportBand> &bands, const std::function<bool(ReportBand &)> &visit)
{
    for (ReportBand &band : bands) {
        // A parent is visited before its children, and the first true answer stops the whole walk.
        if (visit(band) || forEachBand(band.bands, visit))
            return true;
    }
    return false;
}

} // namespace

QString BandKindName(BandKind kind)
{
    for (const KindName &entry : kBandKindNames) {
        if (entry.kind == kind)
            return QString::fromLatin1(entry.name);
    }
    return {};
}

bool BandKindFromName(const QString &name, BandKind *kind)
{
    for (const KindName &entry : kBandKindNames) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            *kind = entry.kind;
            return true;
        }
    }
    return false;
}

bool IsDataBand(BandKind kind)
{
    return kind == BandKind::MasterData || kind == BandKind::DetailData;
}

double ReportItem::number(const QString &key, double fallback) const
{
    return propNumber(props, key, fallback);
}

bool ReportItem::flag(const QString &key, bool fallback) const
{
    return propFlag(props, key, fallback);
}

double ReportBand::number(const QString &key, double fallback) const
{
    return propNumber(props, key, fallback);
}

bool ReportBand::flag(const QString &key, bool fallback) const
{
    return propFlag(props, key, fallback);
}

double ReportPage::number(const QString &key, double fallback) const
{
    return propNumber(props, key, fallback);
}

bool ReportPage::landscape() const
{
    return prop(QStringLiteral("orientation"))
               .compare(QLatin1String("landscape"), Qt::CaseInsensitive)
           == 0;
}

double ReportPage::widthMm() const
{
    double width = 210;
    double height = 297;
    // A known paper name wins over width and height; an unknown name reads both, with A4 sizes as
    // fallbacks.
    if (!PaperSize(prop(QStringLiteral("paper"), QStringLiteral("A4")), &width, &height)) {
        width = number(QStringLiteral("width"), 210);
        height = number(QStringLiteral("height"), 297);
    }
    // Landscape makes the longer side the width, so A4 is 297 wide and 210 high.
    return landscape() ? qMax(width, height) : qMin(width, height);
}

double ReportPage::heightMm() const
{
    double width = 210;
    double height = 297;
    if (!PaperSize(prop(QStringLiteral("paper"), QStringLiteral("A4")), &width, &height)) {
        width = number(QStringLiteral("width"), 210);
        height = number(QStringLiteral("height"), 297);
    }
    return landscape() ? qMin(width, height) : qMax(width, height);
}

double ReportPage::printableWidth() const
{
    const double mm
        = widthMm() - number(QStringLiteral("left"), 10) - number(QStringLiteral("right"), 10);
    // Millimetres to 96-per-inch pixels: A4 portrait gives 210 − 10 − 10 = 190 mm, and 190 × 96 /
    // 25.4 ≈ 718.
    return mm * 96.0 / 25.4;
}

ReportItem *DesignDocument::findItem(const QString &name)
{
    ReportItem *found = nullptr;
    for (ReportPage &page : pages) {
        // Stops at the first page that holds a match; the pointer refers into that band's item
        // list.
        forEachBand(page.bands, [&](ReportBand &band) {
            for (ReportItem &item : band.items) {
                if (sameName(item.name, name)) {
                    found = &item;
                    return true;
                }
            }
            return false;
        });
        if (found)
            break;
    }
    return found;
}

const ReportItem *DesignDocument::findItem(const QString &name) const
{
    // Casts away const only to reuse the search, which changes nothing.
    return const_cast<DesignDocument *>(this)->findItem(name);
}

ReportBand *DesignDocument::findBand(const QString &name)
{
    ReportBand *found = nullptr;
    for (ReportPage &page : pages) {
        forEachBand(page.bands, [&](ReportBand &band) {
            if (sameName(band.name, name))
                found = &band;
            // found is set only on a match, so this answers true exactly then and ends the walk.
            return found != nullptr;
        });
        if (found)
            break;
    }
    return found;
}

const ReportStyle *DesignDocument::findStyle(const QString &name) const
{
    for (const ReportStyle &style : styles) {
        if (sameName(style.name, name))
            return &style;
    }
    return nullptr;
}

const ReportVariable *DesignDocument::findVariable(const QString &name) const
{
    for (const ReportVariable &variable : variables) {
        if (sameName(variable.name, name))
            return &variable;
    }
    return nullptr;
}

void DesignDocument::setVariable(const QString &name, const QString &value)
{
    for (ReportVariable &variable : variables) {
        // The first matching variable keeps its stored spelling and only its value changes; an
        // unknown name is appended.
        if (sameName(variable.name, name)) {
            variable.value = value;
            return;
        }
    }
    variables.append({name, value});
}

bool DesignDocument::removeBand(const QString &name)
{
    const std::function<bool(QList<ReportBand> &)> removeFrom = [&](QList<ReportBand> &bands) {
        for (qsizetype i = 0; i < bands.size(); ++i) {
            if (sameName(bands.at(i).name, name)) {
                bands.removeAt(i);
                return true;
            }
            // Children are searched before the next sibling, and only the first match in that
            // order is removed, together with its child bands.
            if (removeFrom(bands[i].bands))
                return true;
        }
        return false;
    };
    for (ReportPage &page : pages) {
        if (removeFrom(page.bands))
            return true;
    }
    return false;
}

QString DesignDocument::uniqueName(const QString &prefix) const
{
    QSet<QString> used;
    for (const ReportPage &page : pages) {
        used.insert(page.name.toUpper());
        // The const_cast only lets forEachBand accept the list, and the visitor only reads names.
        forEachBand(const_cast<QList<ReportBand> &>(page.bands), [&](ReportBand &band) {
            used.insert(band.name.toUpper());
            for (const ReportItem &item : band.items)
                used.insert(item.name.toUpper());
            return false;
        });
    }
    // Tries prefix1, prefix2 and so on, comparing upper case, so "Memo" with MEMO1 taken gives
    // "Memo2". Style, variable and query names are not collected.
    for (int n = 1;; ++n) {
        const QString name = prefix + QString::number(n);
        if (!used.contains(name.toUpper()))
            return name;
    }
}

bool PaperSize(const QString &paper, double *widthMm, double *heightMm)
{
    struct Paper
    {
        const char *name;
        double width;
        double height;
    };
    static constexpr Paper papers[] = {
        {"A3", 297, 420}, {"A4", 210, 297},         {"A5", 148, 210},
        {"B5", 176, 250}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},
        {"DL", 110, 220}, {"C5", 162, 229},         {"C4", 229, 324},
    };
    for (const Paper &entry : papers) {
        // Matching ignores case, so "letter" gives 215.9 × 279.4; every entry is stored with width
        // no greater than height.
        if (paper.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            *widthMm = entry.width;
            *heightMm = entry.height;
            return true;
        }
    }
    return false;
}
