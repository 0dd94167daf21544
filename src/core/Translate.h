#pragma once

#include <QString>

// Every user message passes through TranslateText; until a translation is installed (and while
// the language is Turkish) the text comes back unchanged.
using TextTranslator = QString (*)(const QString &text);
void SetTextTranslator(TextTranslator translator);
QString TranslateText(const QString &text);
