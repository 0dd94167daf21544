#pragma once

#include "reports/engine/ReportCanvas.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

struct DesignDocument;
class ReportSources;
struct CompiledReport;
struct LayoutState;

// Values a run gives its design besides the data: named texts that expressions read as
// variables (the design's own variables come first), and the moment the run started ("Date",
// "Time").
struct ReportRunValues
{
    QHash<QString, QString> variables; // by upper-case name
    QDateTime now;
};

// A design laid out over its data. prepare() walks every band once, counting the pages and
// keeping a small position every few pages; a page is painted when it is asked for, by walking
// again from the nearest kept position. So memory does not grow with the pages: only rows of
// the data sets and the kept positions stay.
class PreparedReport
{
public:
    PreparedReport();
    ~PreparedReport();
    PreparedReport(const PreparedReport &) = delete;
    PreparedReport &operator=(const PreparedReport &) = delete;

    // False with a Turkish message when the design cannot run (a bad expression, a query that
    // fails, a field the data set does not have). `sources` must outlive the report.
    bool prepare(const DesignDocument &design, ReportSources &sources,
                 const ReportRunValues &values, QString *error);

    int pageCount() const;
    PageGeometry pageGeometry(int page) const;
    // Paints one page (from 0). False with a message when the data cannot be read any more.
    bool renderPage(int page, ReportCanvas &canvas, QString *error = nullptr);
    // Paints every page in order; `beforePage` is called before each page after the first (a
    // printer's newPage) and may stop the output by answering false.
    bool renderAll(ReportCanvas &canvas, const std::function<bool(int page)> &beforePage,
                   QString *error = nullptr);

    // Positions kept for painting pages on demand (a handful per page count).
    int keptPositions() const;

private:
    bool run(int firstPage, int lastPage, ReportCanvas *canvas,
             const std::function<bool(int page)> &beforePage, QString *error);

    std::unique_ptr<CompiledReport> m_report;
    std::vector<std::unique_ptr<LayoutState>> m_checkpoints;
    std::vector<PageGeometry> m_geometries; // one per design page
    std::vector<int> m_designFirstPage;     // the first output page of every design page
    int m_pageCount = 0;
};

// Pages kept apart between kept positions.
constexpr int ReportCheckpointInterval = 8;
