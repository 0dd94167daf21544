#pragma once

#include <QString>
#include <Qt>

class QObject;

// Every user message passes through TranslateText; until a translation is installed (and while
// the language is Turkish) the text comes back unchanged.
using TextTranslator = QString (*)(const QString &text);
void SetTextTranslator(TextTranslator translator);
QString TranslateText(const QString &text);

// While one lives, TranslateText offers each translation to the user for confirmation (a
// double click on a message asks for it).
class ConfirmTranslations
{
public:
    ConfirmTranslations();
    ~ConfirmTranslations();
    ConfirmTranslations(const ConfirmTranslations &) = delete;
    ConfirmTranslations &operator=(const ConfirmTranslations &) = delete;
    static bool active();
};

// Translates a form's texts into `language` when it is shown; does nothing until a form
// translator is installed.
using FormTranslator = void (*)(QObject *form, const QString &language);
void SetFormTranslator(FormTranslator translator);
void TranslateForm(QObject *form, const QString &language);

// Told when the session's language changed (a sign-in); installed with the translation store.
using LanguageChangeHandler = void (*)();
void SetLanguageChangeHandler(LanguageChangeHandler handler);
void NotifyLanguageChanged();

// The desktop speaks Turkish: the name of its language or country (in English or Turkish,
// any case) is one of "Turkish", "Turkey", "Türkiye", "Türkçe". The sign-in and database forms
// choose their captions by it.
bool IsWindowsTurkish();
bool IsTurkishLanguageName(const QString &name);

// What a form translation keeps on the objects it changes, so that the designed Turkish text is
// never lost: the designed caption in this property, a list item's designed text in this role.
inline constexpr char DesignTextProperty[] = "designText";
inline constexpr int DesignTextRole = Qt::UserRole + 0x7d;
// Objects whose text the program writes at run time (a message, a counter): never translated
// as form parts.
inline constexpr char NoTranslationProperty[] = "noTranslation";
// The text `object` was designed with: `current` until a translation replaced it.
QString DesignText(const QObject *object, const QString &current);
