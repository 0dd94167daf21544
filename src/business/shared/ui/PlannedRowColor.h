#pragma once

#include <QColor>

// The background of planned (not realised) movements in the statement and in collection
// planning: red 255, green 230, blue 230.
QColor PlannedRowColor();
