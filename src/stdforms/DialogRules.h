#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

// Sizes and answers of the shared dialogs, kept apart from the widgets so they can be tested.

// The message form grows 30 pixels for every full 50 characters of the text it shows.
int MessageHeightIncrease(const QString &shownText);

// Where a balloon hint appears inside a main window of `windowSize`: -1 for x means the width
// minus 220, -1 for y the height minus 100.
QPoint BalloonPosition(int x, int y, const QSize &windowSize);

// Balloon icon kinds by their Turkish names.
enum class BalloonKind { Info, Warning, Error, Question, Plain };
BalloonKind BalloonKindFromText(const QString &kind);

// Modal results of the report question dialog TFRSor.
enum ReportAction { ReportShowOnScreen = 11, ReportCancel = 12, ReportDesign = 13, ReportPrint = 14 };
