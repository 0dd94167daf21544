#pragma once

#include <QList>
#include <QMap>
#include <QString>

// A report design as its file holds it: pages of bands, bands of objects, named styles,
// variables and the design's own queries. Every part carries its settings as named texts
// (the attributes of its XML element), so that files, the design editor and the engine share one
// vocabulary; the engine reads them into typed values once per run (ReportLayout.h).
//
// Units: positions and sizes on a band are pixels of 96 per inch (718 of them fill the width of
// an A4 portrait page inside 10 mm margins); page sizes and margins are millimetres; font sizes
// are points.

using ReportProps = QMap<QString, QString>;

enum class BandKind {
    ReportTitle,
    PageHeader,
    Header,      // column header of a data band, printed before its first row
    GroupHeader, // starts a group of its data band's rows on a condition
    MasterData,
    DetailData, // printed for every row of its master band
    GroupFooter,
    Footer, // after the last row of its data band
    ReportSummary,
    PageFooter,
};

QString BandKindName(BandKind kind);
// The kind named (as in the file); false when the name is unknown.
bool BandKindFromName(const QString &name, BandKind *kind);
bool IsDataBand(BandKind kind);

// An object on a band. Types: "text" (its text may hold [expressions]), "picture", "line",
// "rect".
struct ReportItem
{
    QString type = QStringLiteral("text");
    QString name;
    ReportProps props;

    QString prop(const QString &key, const QString &fallback = QString()) const
    {
        return props.value(key, fallback);
    }
    double number(const QString &key, double fallback = 0) const;
    bool flag(const QString &key, bool fallback = false) const;
};

// A band: its objects, and for data bands the bands that belong to them (headers, groups with
// their footers, footers, detail bands) in the order they were given.
struct ReportBand
{
    BandKind kind = BandKind::MasterData;
    QString name;
    ReportProps props;
    QList<ReportItem> items;
    QList<ReportBand> bands;

    QString prop(const QString &key, const QString &fallback = QString()) const
    {
        return props.value(key, fallback);
    }
    double number(const QString &key, double fallback = 0) const;
    bool flag(const QString &key, bool fallback = false) const;
};

struct ReportPage
{
    QString name;
    ReportProps props; // paper, width, height, orientation, left, top, right, bottom
    QList<ReportBand> bands;

    QString prop(const QString &key, const QString &fallback = QString()) const
    {
        return props.value(key, fallback);
    }
    double number(const QString &key, double fallback = 0) const;
    // The paper size in millimetres, turned for a landscape page.
    double widthMm() const;
    double heightMm() const;
    bool landscape() const;
    // The width inside the margins, in pixels.
    double printableWidth() const;
};

struct ReportStyle
{
    QString name;
    ReportProps props; // font, size, bold, italic, underline, color, fill, frame...
};

// A query of the design: a single SELECT whose ":NAME" parameters take the values of the
// master data set's fields of the same names (bound, once per master row); without a master it
// runs once.
struct ReportQuery
{
    QString name;
    QString sql;
    QString master;
};

struct ReportVariable
{
    QString name;
    QString value;
};

struct DesignDocument
{
    ReportProps props;
    QList<ReportStyle> styles;
    QList<ReportVariable> variables;
    QList<ReportQuery> queries;
    QList<ReportPage> pages;

    // Lookups by name without regard to case; nullptr when missing.
    ReportItem *findItem(const QString &name);
    const ReportItem *findItem(const QString &name) const;
    ReportBand *findBand(const QString &name);
    const ReportStyle *findStyle(const QString &name) const;
    const ReportVariable *findVariable(const QString &name) const;
    void setVariable(const QString &name, const QString &value);
    bool removeBand(const QString &name);
    // Every object name in use, for making new unique ones.
    QString uniqueName(const QString &prefix) const;
};

// Paper sizes known by name, in millimetres (portrait); false for an unknown name.
bool PaperSize(const QString &paper, double *widthMm, double *heightMm);
