#pragma once

#include "reports/engine/ReportDesign.h"

// The built-in design a new report starts from (and "Sablon.FR3", the template of converted text
// layouts): one A4 portrait page with 10 mm margins; a report title with the navy title "Memo1"
// ("Report"), "Unvan1" and the date and time at the top right; a page header with "Kosullar"
// across the page; "MasterData1" over frDB with rows shaded by turns, its empty column header
// "Header1", its footer "Footer1" under a rule and the group "GroupHeader1" (memo "GMemo", hidden
// until it has a condition) with "GroupFooter1" under a rule; a page footer with "Yetkili" on the
// left above a rule and the page number on the right. Styles "Title", "Header", "Group header",
// "Data", "Group footer" and "Header line".
DesignDocument DefaultReportDesign();
