/*
 * Keeps three installable hooks in file-level pointers (a text translator, a form translator and a
 * language-change handler) plus a nesting counter for translation confirmation. Each call site
 * checks its hook; while none is installed it does nothing, or returns the text unchanged. The
 * Turkish checks look for Turkish language or country names in a text. DesignText reads back the
 * caption that a form translation saved on an object.
 */
#include "core/Translate.h"

#include "core/Session.h"

#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace {
TextTranslator g_translator = nullptr;
FormTranslator g_formTranslator = nullptr;
LanguageChangeHandler g_languageChanged = nullptr;
int g_confirming = 0;
} // namespace

void SetTextTranslator(TextTranslator translator)
{
    g_translator = translator;
}

QString TranslateText(const QString &text)
{
    // Both conditions must hold: with Turkish as the language, the text comes back unchanged even
    // when a translator is installed.
    if (!TranslationActive || !g_translator)
        return text;
    return g_translator(text);
}

ConfirmTranslations::ConfirmTranslations()
{
    // A counter rather than a flag, so nested ConfirmTranslations objects keep confirmation on
    // until the outermost one is destroyed.
    ++g_confirming;
}

ConfirmTranslations::~ConfirmTranslations()
{
    --g_confirming;
}

bool ConfirmTranslations::active()
{
    return g_confirming > 0;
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

void SetLanguageChangeHandler(LanguageChangeHandler handler)
{
    g_languageChanged = handler;
}

void NotifyLanguageChanged()
{
    if (g_languageChanged)
        g_languageChanged();
}

bool IsTurkishLanguageName(const QString &name)
{
    static const QStringList names = {QStringLiteral("TURKISH"), QStringLiteral("TURKEY"),
                                      QStringLiteral("TÜRKİYE"), QStringLiteral("TÜRKÇE"),
                                      QStringLiteral("Turkish"), QStringLiteral("Turkey"),
                                      QStringLiteral("Türkiye"), QStringLiteral("Türkçe")};
    // A second test runs on the text upper-cased by Turkish rules, where i becomes İ: "türkiye"
    // becomes "TÜRKİYE", matching a list entry exactly.
    const QString upper = QLocale(QLocale::Turkish).toUpper(name);
    for (const QString &turkish : names) {
        if (name.contains(turkish, Qt::CaseInsensitive) || upper.contains(turkish))
            return true;
    }
    return false;
}

bool IsWindowsTurkish()
{
    const QLocale system = QLocale::system();
    // Language, country and their native names are joined with spaces, so a match in any one of
    // them counts.
    return IsTurkishLanguageName(QLocale::languageToString(system.language()) + QLatin1Char(' ')
                                 + QLocale::territoryToString(system.territory())
                                 + QLatin1Char(' ') + system.nativeLanguageName()
                                 + QLatin1Char(' ') + system.nativeTerritoryName());
}

QString DesignText(const QObject *object, const QString &current)
{
    const QVariant design = object ? object->property(DesignTextProperty) : QVariant();
    // With no stored property, no translation has replaced the text, so the current text is the
    // designed one.
    return design.isValid() ? design.toString() : current;
}
