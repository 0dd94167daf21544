/*
 * Holds the shared report values. The output kind and second title sit in optionals filled from
 * the startup settings on first use, so after ResetReportSession the next call reads the settings
 * again instead of keeping a changed value.
 */
#include "reports/ReportSession.h"

#include "core/settings/StartupSettings.h"

#include <optional>

namespace {
std::optional<int> g_outputKind;
std::optional<QString> g_secondTitle;
} // namespace

int &OutputKind()
{
    if (!g_outputKind)
        g_outputKind = Startup.listOutputKind;
    return *g_outputKind;
}

QString ReportTitleText;
QString ReportConditionsText;
QString &SecondTitleText()
{
    if (!g_secondTitle)
        g_secondTitle = Startup.reportSecondTitle;
    return *g_secondTitle;
}

QString CompanyTitleText;
QString ReportFilterConditions;
PageHeadings LastTextReportHeadings;

ReportEngineRunners &ReportRunners()
{
    // A function-local static exists as soon as anything asks for it, whatever the order in which
    // installers and callers run.
    static ReportEngineRunners runners;
    return runners;
}

void ResetReportSession()
{
    g_outputKind.reset();
    ReportTitleText.clear();
    ReportConditionsText.clear();
    g_secondTitle.reset();
    CompanyTitleText.clear();
    ReportFilterConditions.clear();
    LastTextReportHeadings = {};
}
