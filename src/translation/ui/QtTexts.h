#pragma once

#include <QString>

// Qt's own texts (standard dialog buttons, context menus of editors) in the session's
// language: the program starts with Qt's Turkish texts; English needs none; other languages
// take Qt's translation when one is installed, else English.
void ApplyQtTextsLanguage(const QString &languageCode);
