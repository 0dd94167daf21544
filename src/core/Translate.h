#pragma once

#include <QString>

// Every user message passes through TranslateText; until a translation is installed (and while
// the language is Turkish) the text comes back unchanged.
using TextTranslator = QString (*)(const QString &text);
void SetTextTranslator(TextTranslator translator);
QString TranslateText(const QString &text);

class QObject;
// Translates a form's texts into `language` when it is shown; does nothing until a form
// translator is installed.
using FormTranslator = void (*)(QObject *form, const QString &language);
void SetFormTranslator(FormTranslator translator);
void TranslateForm(QObject *form, const QString &language);
