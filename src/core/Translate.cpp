#include "core/Translate.h"

#include "core/Session.h"

namespace {
TextTranslator g_translator = nullptr;
}

void SetTextTranslator(TextTranslator translator)
{
    g_translator = translator;
}

QString TranslateText(const QString &text)
{
    if (!TranslationActive || !g_translator)
        return text;
    return g_translator(text);
}
