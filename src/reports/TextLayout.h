#pragma once

#include "reports/ReportSession.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class ReportRows;

// The text layout language: a layout is a list of fixed-column lines; bracketed fields are
// replaced by data in exactly the columns they occupy, a line with "{" and "}" is repeated for
// every row with group, subgroup and grand totals, a line with 15 ">" brings an SQL statement
// whose rows the detail line prints, and "<027015>" spans on header lines are printer codes
// (PrinterCodes.h).

// A field: the text from a "[" to the next "]" on a line, brackets included.
struct LayoutField
{
    qsizetype start = 0;
    qsizetype width = 0;
};
QList<LayoutField> FindLayoutFields(const QString &line);

enum class CellAlign { Left, Right, Centre };
// The value cut to `width`, aligned (centred values get the larger half of the spare columns
// on the left) and padded with blanks; brackets inside become blanks.
QString FitCell(const QString &value, qsizetype width, CellAlign align);
// `text` right-aligned in `width` columns (longer texts stay whole).
QString RightAligned(const QString &text, qsizetype width);

// What a run knows besides its data sets; PrintTextReport fills it from the session and the
// settings, tests fill it themselves.
struct TextReportContext
{
    QString layoutName; // as it lies in "Tsr"; names are compared in upper case
    QString userCode;
    QDate programDate;
    QDateTime now;
    QString companyTitle;
    QString secondTitle;
    QString vorlindTitle;
    QString conditionsText;
    bool boldByFontField = false; // "FONT Alanina Göre Koyu Yaz"
    int boldOnCode = 71;
    int boldOffCode = 72;
    bool printListedCount = true;          // "Listelenen Kismi Yazsin"
    bool trialBalanceByDifference = false; // "Mizanda Bakiye Sutunlarini Fark Alarak Hesapla"

    // Runs the statement of a query marker line and gives its rows (kept by the caller); a
    // failing statement raises EException.
    std::function<ReportRows *(const QString &statement)> runStatement;
    // A detail field the row data set lacks: true goes on with blanks, false stops the run.
    std::function<bool(const QString &fieldText)> continueWithoutField;
    std::function<void(const QString &message)> showInfo;
};

struct TextReportText
{
    QStringList lines; // printer codes included
    PageHeadings headings;
};

// Expands a layout. `header` fills the header fields from its current row; `rows` is the row
// data set of the detail line unless the layout brings its own statement. Either may be null.
// Stops (EException) when a statement fails or the user stops at a missing field.
TextReportText ExpandTextLayout(const QStringList &layout, ReportRows *header, ReportRows *rows,
                                const TextReportContext &context);

// Parts of the expansion, for the engine's own files.
// "*M" / "/M" in a field text: blanked; the power of ten they ask for (6, -6 or 0).
int TakeMillionMarks(QString &field);
// Removes the first ":" and the character after it (the type suffix ":N", ":D").
void RemoveTypeSuffix(QString &field);
QString ExpandHeaderLine(const QString &line, ReportRows *header, const TextReportContext &context);
// Replaces "<ddd ddd>" spans by printer codes at the span's first column.
QString ReplacePrinterCommands(const QString &line, const TextReportContext &context);
// Expands the detail line `detail` into `out`: rows, groups, totals, rule and padding.
void ExpandDetailLine(const QString &detail, ReportRows *rows, const TextReportContext &context,
                      QStringList &out);

inline bool IsQueryMarkerLine(const QString &line)
{
    return line.contains(QLatin1String(">>>>>>>>>>>>>>>"));
}
inline bool IsDetailLine(const QString &line)
{
    return line.contains(QLatin1Char('{')) && line.contains(QLatin1Char('}'));
}
