#pragma once

#include "reports/engine/ReportData.h"
#include "reports/engine/ReportDesign.h"
#include "reports/engine/ReportLayout.h"

#include <QPointer>
#include <QString>

#include <array>
#include <memory>

class TDDSet;

// One report run (the host of the report, TFFastReport3 without its window): the design and
// its file, the six data sets a caller links (frDB..frDB6), the design's own queries and, for
// runs over the report query, the detail queries of the variables "SQLD" / "SQLD2" (qFRD,
// QFRD2). prepare() lays the report out; the prepared report stays with the host.
class ReportHost
{
public:
    ReportHost();
    ~ReportHost();

    DesignDocument design;
    QString designPath;
    QString title; // the preview's caption

    // Data set n (1..6) of the run; nullptr leaves it empty. Without a sixth one the branch
    // table (SUBELER) takes its place.
    void link(int number, TDDSet *dataSet);
    TDDSet *linked(int number) const;
    // Detail queries of "SQLD" and "SQLD2" over frDB, chosen in memory by "MFIELD" / "DFIELD".
    bool useDetailVariables = false;

    // Loads a design file (designPath is set only when it loaded).
    bool load(const QString &path, QString *error);
    bool save(QString *error) const;

    // Fills the objects every report may carry: the logo pictures ("Picture1", "PictureLogo",
    // "PictureLogo2", and "LOGO" when `withLogoObject`), "Unvan1", "Unvan2", "Kosullar" and
    // "Baslik" when those texts are set, "YetkiliAdi", "Yetkili" and "Yetkili2" with the user's
    // name. A filled text is shown as it is (no [expressions]).
    void fillFixedObjects(bool withLogoObject = false);

    // Lays the report out over the linked data; false with a Turkish message.
    bool prepare(QString *error);
    PreparedReport *prepared() const { return m_prepared.get(); }
    // The messages of "SQLD" without "MFIELD" / "DFIELD" the last prepare() met (already
    // shown to the user, kept for tests).
    QStringList detailWarnings() const { return m_detailWarnings; }

private:
    bool addDetailQueries(QString *error);

    std::array<QPointer<TDDSet>, 6> m_links;
    std::unique_ptr<TDDSet> m_branches;
    std::unique_ptr<ReportSources> m_sources;
    std::unique_ptr<PreparedReport> m_prepared;
    QStringList m_detailWarnings;
};

// The names the data sets of a run go by.
QString LinkName(int number); // 1 -> "frDB", 2 -> "frDB2"...
