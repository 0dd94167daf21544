#pragma once

#include <QString>
#include <QStringList>

class QPrinter;

// Report lines on a page printer (or PDF) in a fixed-pitch font. Pages hold `linesPerPage`
// lines of the report (fewer in landscape); once the column headings are known (the line above a
// line of only blanks and "-") every page ends with " ___________" and " Sayfa : n" and the next
// starts with the two heading lines. The font shrinks when the page cannot hold the lines or the
// longest line at the chosen size, so nothing is cut off.
struct PagePrintSettings
{
    QString fontName = QStringLiteral("Courier New");
    int fontSize = 9;
    int linesPerPage = 75; // in portrait; below 3 the page fills up
    bool fixedPitch = true;
};

// Report lines per page in this orientation: 210/297 of the portrait count in landscape.
int ReportLinesPerPage(int portraitLines, bool landscape);
// True when the line holds a blank and `mark` and nothing else.
bool IsRuleOf(const QString &line, QChar mark);

bool PrintReportPages(QPrinter &printer, const QStringList &lines,
                      const PagePrintSettings &settings);
