#pragma once

#include "translation/MachineTranslation.h"
#include "translation/TranslationStore.h"

#include <functional>
#include <memory>

// The translation of the running session: the sentence table behind TranslateText, the form
// rows behind TranslateForm and the machine translation behind both, on the setup connection.
//
// Translations read are kept for the session (per language), so a form shows as fast
// translated as in Turkish; every change made through this program (the editor, a harvest, a
// label, a confirmation) empties the cache. The setup database unreachable (or without its
// tables): texts stay as they are and the user is told once; the next sign-in tries again.

// Settings read once per sign-in.
struct TranslationSettings
{
    bool confirm = false;   // ("LANG", "Textlerin Tercumesini Onaylat") = "1"
    bool machine = false;   // ("Sistem", "Use Google Translation") not "0"
    QString serviceAddress; // ("LANG", "Ceviri Servisi Adresi"); empty: no machine translation
};
const TranslationSettings &CurrentTranslationSettings();
// Switches machine translation on or off (the editor's check box); false when not stored.
bool SetMachineTranslationEnabled(bool on);

// A store on the setup connection when it can be used, else nullptr (told once per session).
std::unique_ptr<TranslationStore> OpenTranslationStore();
// A failure of the setup database: the translation stops for the session, told once.
void ReportTranslationFailure(const QString &error);

// TranslateText's work: `text` in the session's language. The sentence (form, component, key)
// and its row for the language are created when missing; an empty translation is asked of the
// machine translation (when on) and stays empty when that fails, so it is tried again in a
// later session. While confirmation is on the user may correct the translation.
QString TranslateSentence(const QString &text, const QString &form = QString(),
                          const QString &component = QString());

// The rows of a form in `language` (its own after those of `baseForm`), kept for the session;
// false when the store cannot be read.
bool CachedFormRows(const QString &form, const QString &baseForm, const QString &language,
                    QList<FormTranslationRow> *rows);

// Machine translation of `text` from Turkish into `language`: "&" and "%" are left out of the
// text. Not ok with an empty error while machine translation is switched off.
MachineTranslationResult LookupTranslation(const QString &text, const QString &language);
// Who runs the request: by default the service is called at once; the translation form installs
// itself here to show what it does.
using MachineLookup = std::function<MachineTranslationResult(
    const QString &address, const QString &text, const QString &from, const QString &to)>;
void SetMachineLookup(MachineLookup lookup);

// Empties the cache after a change of the translation tables.
void InvalidateTranslationCache();
// Forgets the session: cache, settings and the failures told (a sign-in, a database change).
void ResetTranslationSession();

// Installs TranslateText's translator and the sign-in's reset.
void InstallRuntimeTranslation();
