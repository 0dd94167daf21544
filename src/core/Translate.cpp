#include "core/Translate.h"

#include "core/Session.h"

namespace {
TextTranslator g_translator = nullptr;
FormTranslator g_formTranslator = nullptr;
} // namespace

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

void SetFormTranslator(FormTranslator translator)
{
    g_formTranslator = translator;
}

void TranslateForm(QObject *form, const QString &language)
{
    if (g_formTranslator && form)
        g_formTranslator(form, language);
}
