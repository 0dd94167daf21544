#pragma once

#include "reports/engine/ReportCanvas.h"
#include "reports/engine/ReportDesign.h"
#include "reports/engine/ReportExpression.h"
#include "reports/engine/ReportLayout.h"

#include <deque>
#include <vector>

class ReportSources;

// A design read into typed values for one run (inside the engine only).

struct CompiledObject
{
    enum class Type { Text, Picture, Line, Rect };
    Type type = Type::Text;
    QRectF rect; // on its band
    CompiledText text;
    ValueFormat format;
    TextStyle style;
    QColor fill; // invalid: none
    bool frameLeft = false, frameTop = false, frameRight = false, frameBottom = false;
    QColor frameColor = Qt::black;
    double frameWidth = 1;
    bool stretch = false;
    bool hideZeros = false;
    QImage image;
    bool keepAspect = true;
};

struct CompiledBand;

struct CompiledGroup
{
    CompiledBand *header = nullptr;
    CompiledBand *footer = nullptr;
    std::shared_ptr<const ExprNode> condition;
};

struct CompiledBand
{
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 0;
    std::vector<CompiledObject> objects;
    bool stretches = false;
    bool startNewPage = false;
    bool reprint = false; // a header printed again on every new page
    QColor alternateFill;

    // Data bands
    int source = -1;
    bool currentRecordOnly = false;
    int columns = 1;
    double columnWidth = 0;
    double columnGap = 0;
    CompiledBand *header = nullptr;
    CompiledBand *footer = nullptr;
    std::vector<CompiledGroup> groups; // outermost first
    std::vector<CompiledBand *> details;
    CompiledBand *groupFooter = nullptr; // of a group header
};

struct CompiledPage
{
    PageGeometry geometry;
    double left = 0, top = 0, right = 0, bottom = 0; // margins in pixels
    CompiledBand *title = nullptr;
    CompiledBand *pageHeader = nullptr;
    CompiledBand *pageFooter = nullptr;
    CompiledBand *summary = nullptr;
    std::vector<CompiledBand *> dataBands;
};

struct CompiledAggregate
{
    AggregateDefinition definition;
    const CompiledBand *owner = nullptr;    // the band whose object shows it
    const CompiledBand *dataBand = nullptr; // the rows it counts
};

// A field an object reads, checked once the data sets are open.
struct FieldReference
{
    int source = -1;
    QString field;
    QString object;
};

struct CompiledReport
{
    std::deque<CompiledBand> bands; // stable addresses
    std::vector<CompiledPage> pages;
    std::vector<CompiledAggregate> aggregates;
    std::vector<FieldReference> fields;
    QHash<QString, QString> variables; // by upper-case name
    ReportSources *sources = nullptr;
    QDateTime now;
    bool usesTotalPages = false;
};

// Reads `design` for a run over `sources`; false with a message.
bool CompileReport(const DesignDocument &design, ReportSources &sources,
                   const ReportRunValues &values, CompiledReport *report, QString *error);

// A colour written as "#RRGGBB", a colour name, or a desktop colour number (blue, green, red
// from the high byte down: 128 is dark red).
QColor ReportColor(const QString &text);
