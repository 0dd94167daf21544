#pragma once

#include "reports/engine/ReportDesign.h"

#include <QList>
#include <QString>
#include <QStringList>

// A text list layout (Tsr) turned into a report design, for the output kind "Ekran II".

// A bracketed field of the layout's detail line.
struct ConvertedField
{
    QString caption;
    QString field;
    bool alignRight = false;
    QString format; // "###,###", "###,###.##"... empty for text
    int width = 0;  // characters, brackets included
    bool total = false;
};

struct ConvertedLayout
{
    QString title;
    QList<ConvertedField> fields;
    QString groupField;
    int totalWidth = 0;

    // Over 139 characters the page turns to landscape.
    bool landscape() const { return totalWidth > 139; }
    // Pixels per character: (718 in portrait, 1060 in landscape, less 3 per gap) / total width.
    double scale() const;
};

// The most fields a layout converts; the rest of the detail line is left out.
constexpr int MaxConvertedFields = 51;

// Reads the title, the detail line, its captions (two lines above) and its fields. `fieldNames`
// are the data set's fields, for ".NN" (the field with that number).
ConvertedLayout ParseListLayout(const QStringList &lines, const QStringList &fieldNames);

struct ConversionTexts
{
    QString userCode;
    QString conditions;
    QString companyTitle;
};

// Lays the fields out on `design` (the template, "Sablon.FR3"): captions on "Header1", values on
// "MasterData1", sums on "Footer1" and "GroupFooter1"; the group on "GroupHeader1" (removed,
// with its footer, when there is none). False with a message when the layout has no fields.
bool BuildConvertedDesign(DesignDocument &design, const ConvertedLayout &layout,
                          const ConversionTexts &texts, QString *error);
