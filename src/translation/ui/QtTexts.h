#pragma once

#include <QString>

// Qt's own texts (standard dialog buttons, context menus of editors) in the session's
// language: the program starts with Qt's Turkish texts; a Turkish session keeps them while
// ("Genel", "Formlarda Turkce Aktif") is "1"; English needs none; other languages take Qt's
// translation when one is installed, else English.
void ApplyQtTextsLanguage(const QString &languageCode);
