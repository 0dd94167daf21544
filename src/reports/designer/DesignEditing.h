#pragma once

#include "reports/engine/ReportDesign.h"

#include <QList>
#include <QString>
#include <QStringList>

// The changes the design editor makes, on the design itself (no windows here).

// A place in a design: the report, a page, a band (its path of band indexes inside the page),
// an object of a band, or a style, variable or query (or the lists that hold them).
struct DesignNode
{
    enum class Kind {
        Report,
        Page,
        Band,
        Item,
        Styles,
        Style,
        Variables,
        Variable,
        Queries,
        Query
    };
    Kind kind = Kind::Report;
    int page = -1;
    QList<int> bands;
    int index = -1;

    bool operator==(const DesignNode &other) const = default;
};

// The settings the editor offers for a node, in the order shown (the name first).
QStringList DesignProperties(const DesignDocument &design, const DesignNode &node);
// The values a setting takes, when they are few ("portrait", "landscape"); empty otherwise.
QStringList DesignPropertyChoices(const DesignDocument &design, const QString &property);

QString NodeProperty(const DesignDocument &design, const DesignNode &node, const QString &property);
// An empty value removes the setting (the default applies again).
void SetNodeProperty(DesignDocument &design, const DesignNode &node, const QString &property,
                     const QString &value);
// The long text of a node: an object's text, a query's SQL, a variable's value.
bool NodeHasContent(const DesignNode &node, const DesignDocument &design);
QString NodeContent(const DesignDocument &design, const DesignNode &node);
void SetNodeContent(DesignDocument &design, const DesignNode &node, const QString &content);
// The tree's text for a node ("MasterData1  [masterData: frDB]").
QString NodeCaption(const DesignDocument &design, const DesignNode &node);

// Adds a band of `kind` where it belongs from `at`: page bands to the page, headers, footers,
// groups and detail bands to the data band at or above `at`, a group footer to the group
// header at `at`. The new node, or the Report node with `error` set when it has no place there.
DesignNode AddDesignBand(DesignDocument &design, const DesignNode &at, BandKind kind,
                         QString *error);
// Adds an object ("text", "picture", "line", "rect") to the band at `at`.
DesignNode AddDesignItem(DesignDocument &design, const DesignNode &at, const QString &type,
                         QString *error);
DesignNode AddDesignStyle(DesignDocument &design);
DesignNode AddDesignVariable(DesignDocument &design);
DesignNode AddDesignQuery(DesignDocument &design);
DesignNode AddDesignPage(DesignDocument &design);
// Removes the node (a band with its objects and bands); false for the lists and the report.
bool RemoveDesignNode(DesignDocument &design, const DesignNode &node);
// Moves the node among its siblings by `delta`; its new place.
DesignNode MoveDesignNode(DesignDocument &design, const DesignNode &node, int delta);

// Access to the parts a node names; nullptr when the node does not name one.
ReportPage *DesignPage(DesignDocument &design, const DesignNode &node);
ReportBand *DesignBand(DesignDocument &design, const DesignNode &node);
ReportItem *DesignItem(DesignDocument &design, const DesignNode &node);
