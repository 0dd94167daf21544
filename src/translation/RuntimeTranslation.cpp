/*
 * Runs the session's translation. Texts and form rows are looked up in the translation store over
 * the setup connection, cached for the session, filled by machine translation when empty, and
 * optionally confirmed by the user. All state sits in one SessionState tied to the current FSDM;
 * when FSDM changes, the state is rebuilt on its next access, so the cache, settings and failure
 * flags last one session. After a store failure is reported, OpenTranslationStore returns nullptr
 * and texts pass through untranslated. After the service fails, it is not asked again until
 * SetMachineTranslationEnabled is called or the session resets.
 */
#include "translation/RuntimeTranslation.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"
#include "core/settings/Config.h"

#include <QHash>
#include <QPointer>

namespace {

struct SessionState
{
    // A QPointer reads null once its object is destroyed, so a replaced FSDM never matches and the
    // state is rebuilt.
    QPointer<TFSDM> owner;
    bool settingsRead = false;
    TranslationSettings settings;
    // Set by ReportTranslationFailure; it blocks every later store open and every further report.
    bool unusable = false;
    // Set on the first service error that has text; machineTranslation then returns empty at once.
    bool machineFailed = false;
    // Keyed by cacheKey(language, form, component, sentence key); the value is the stored
    // translation and may be empty.
    QHash<QString, QString> texts;
    // Keyed by cacheKey(language, form, base form); the value is the row list formRows returned.
    QHash<QString, QList<FormTranslationRow>> forms;
};

SessionState &state()
{
    static SessionState session;
    // Compared by address: a sign-in that replaces FSDM discards the cache, the settings and both
    // failure flags.
    if (session.owner.data() != FSDM) {
        session = SessionState();
        session.owner = FSDM;
    }
    return session;
}

// Empty by default; LookupTranslation then calls MachineTranslate directly.
MachineLookup g_lookup;

QString cacheKey(const QStringList &parts)
{
    // Joining with a separator keeps distinct tuples apart: {"a","bc"} and {"ab","c"} give
    // different keys.
    return parts.join(QChar(0x1f));
}

// Asks the service for a sentence whose translation is still empty; the stored text after it.
QString machineTranslation(TranslationStore &store, int id, const QString &text)
{
    SessionState &s = state();
    if (s.machineFailed)
        return {};
    const MachineTranslationResult result = LookupTranslation(text, LanguageCode);
    if (!result.ok) {
        // An empty error means switched off or nothing to translate, which is not a failure. Only
        // an error with text stops further requests.
        if (!result.error.isEmpty()) {
            s.machineFailed = true;
            SetStatusText(QStringLiteral("Makine çevirisi yapılamadı: ") + result.error, 1);
        }
        return {};
    }
    // A translation too long for the column is dropped rather than cut, leaving the row empty for
    // a later session.
    if (result.text.size() > kTranslationLength)
        return {};
    std::optional<QString> stored;
    // The write happens only if the row is still empty, and reading it back returns whatever the
    // row now holds. A translation stored meanwhile by another writer therefore wins over this
    // one.
    if (!store.fillEmptyTranslation(id, LanguageCode, TranslationKind::Caption, result.text)
        || !store.findTranslation(id, LanguageCode, TranslationKind::Caption, &stored)) {
        ReportTranslationFailure(store.failure().text);
        return {};
    }
    return stored.value_or(QString());
}

// The user may correct the translation; the text to show after it.
QString confirmTranslation(const QString &text, const QString &key, const QString &form,
                           const QString &component, const QString &translation)
{
    QString answer = translation;
    // Cancelling the prompt, or leaving the text unchanged, keeps the current translation without
    // touching the store.
    if (!Prompts().askText(QStringLiteral("Please Enter ") + LanguageCode
                               + QStringLiteral(" Translation :"),
                           text, &answer, false)
        || answer == translation)
        return translation;
    if (answer.size() > kTranslationLength) {
        Prompts().showWarning(
            TranslateText(QStringLiteral("Çeviri en çok 500 karakter olabilir.")));
        return translation;
    }
    std::unique_ptr<TranslationStore> store = OpenTranslationStore();
    if (!store)
        return translation;
    int id = 0;
    // ensureSentence creates the sentence when missing; setTranslation creates the caption row or
    // overwrites it.
    if (!store->ensureSentence(form, component, key, &id)
        || !store->setTranslation(id, LanguageCode, TranslationKind::Caption, answer)) {
        ReportTranslationFailure(store->failure().text);
        return translation;
    }
    // Both caches are emptied, so cached texts and form rows are read again after this change.
    InvalidateTranslationCache();
    return answer;
}

// Adapter with one argument for SetTextTranslator, using an empty form and component.
QString translateText(const QString &text)
{
    return TranslateSentence(text);
}

} // namespace

const TranslationSettings &CurrentTranslationSettings()
{
    SessionState &s = state();
    // Settings are read at most once per session, and not before FSDM exists. Until then the
    // defaults (all off) are returned and the read is tried again on the next call.
    if (!s.settingsRead && FSDM) {
        s.settingsRead = true;
        s.settings.confirm
            = ReadConfig(QStringLiteral("LANG"), QStringLiteral("Textlerin Tercumesini Onaylat"),
                         QStringLiteral("0"))
              == QLatin1String("1");
        // Any value other than "0" switches machine translation on, while confirmation needs
        // exactly "1".
        s.settings.machine
            = ReadConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                         QStringLiteral("0"))
              != QLatin1String("0");
        s.settings.serviceAddress
            = ReadConfig(QStringLiteral("LANG"), QStringLiteral("Ceviri Servisi Adresi"), QString())
                  .trimmed();
    }
    return s.settings;
}

bool SetMachineTranslationEnabled(bool on)
{
    // Loads the settings first, so the flag set below is not later replaced by a fresh read.
    CurrentTranslationSettings();
    if (!WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Use Google Translation"),
                     on ? QStringLiteral("1") : QStringLiteral("0")))
        return false;
    SessionState &s = state();
    s.settings.machine = on;
    // Each switch clears an earlier failure, so the service is asked again.
    s.machineFailed = false;
    return true;
}

std::unique_ptr<TranslationStore> OpenTranslationStore()
{
    // A reported failure blocks every later open in the session.
    if (!FSDM || state().unusable)
        return nullptr;
    QString error;
    if (!FSDM->DBSetup->ensureOpen(&error)) {
        ReportTranslationFailure(error);
        return nullptr;
    }
    return std::make_unique<TranslationStore>(*FSDM->DBSetup);
}

void ReportTranslationFailure(const QString &error)
{
    SessionState &s = state();
    // Reported once per session; later failures stay silent.
    if (s.unusable)
        return;
    s.unusable = true;
    ReportError(QStringLiteral("Çeviri tablolarına ulaşılamadı; metinler çevrilmeden "
                               "gösterilecek.\n")
                + error);
}

QString TranslateSentence(const QString &text, const QString &form, const QString &component)
{
    if (IsTurkishLanguage(LanguageCode))
        return text;
    const QString key = SentenceKey(text);
    // A text whose key is blank, such as only spaces, is returned unchanged without touching the
    // store.
    if (key.trimmed().isEmpty())
        return text;
    const QString language = StoredLanguageCode(LanguageCode);
    // Uses the upper-cased language code, so "en" and "EN" share cache entries.
    const QString cached = cacheKey({language, form, component, key});
    std::optional<QString> translation;
    if (const auto it = state().texts.constFind(cached); it != state().texts.constEnd())
        translation = *it;
    if (!translation) {
        std::unique_ptr<TranslationStore> store = OpenTranslationStore();
        if (!store)
            return text;
        int id = 0;
        QString stored;
        // Creates the sentence, and an empty caption row in the language, when either is missing;
        // stored receives the row's current text.
        if (!store->ensureSentence(form, component, key, &id)
            || !store->ensureTranslation(id, language, TranslationKind::Caption, QString(),
                                         &stored)) {
            ReportTranslationFailure(store->failure().text);
            return text;
        }
        if (stored.isEmpty())
            stored = machineTranslation(*store, id, text);
        translation = stored;
        // An empty result is cached too, so the store and the service are not asked again for this
        // text in the session.
        state().texts.insert(cached, stored);
    }
    // The prompt runs on every call while confirmation is on, even for cached texts. A corrected
    // text replaces the cached one.
    if (CurrentTranslationSettings().confirm || ConfirmTranslations::active()) {
        const QString confirmed = confirmTranslation(text, key, form, component, *translation);
        if (confirmed != *translation)
            state().texts.insert(cached, confirmed);
        translation = confirmed;
    }
    // An empty translation shows the original text.
    return translation->isEmpty() ? text : *translation;
}

bool CachedFormRows(const QString &form, const QString &baseForm, const QString &language,
                    QList<FormTranslationRow> *rows)
{
    // The cache key uses the upper-cased code; formRows normalises the code itself.
    const QString cached = cacheKey({StoredLanguageCode(language), form, baseForm});
    if (const auto it = state().forms.constFind(cached); it != state().forms.constEnd()) {
        *rows = *it;
        return true;
    }
    std::unique_ptr<TranslationStore> store = OpenTranslationStore();
    if (!store)
        return false;
    if (!store->formRows(form, baseForm, language, rows)) {
        ReportTranslationFailure(store->failure().text);
        return false;
    }
    state().forms.insert(cached, *rows);
    return true;
}

MachineTranslationResult LookupTranslation(const QString &text, const QString &language)
{
    const TranslationSettings &settings = CurrentTranslationSettings();
    // Not ok with an empty error: machineTranslation treats this as switched off, not as a
    // failure.
    if (!settings.machine || settings.serviceAddress.isEmpty())
        return {};
    QString cleaned = text;
    // For example, "&Kaydet %1" is sent as "Kaydet 1".
    cleaned.remove(QLatin1Char('&')).remove(QLatin1Char('%'));
    if (cleaned.trimmed().isEmpty())
        return {};
    // The source is always Turkish; the target is trimmed and lower-cased before the request.
    const QString from = QStringLiteral("tr");
    const QString to = language.trimmed().toLower();
    return g_lookup ? g_lookup(settings.serviceAddress, cleaned, from, to)
                    : MachineTranslate(settings.serviceAddress, cleaned, from, to);
}

void SetMachineLookup(MachineLookup lookup)
{
    g_lookup = std::move(lookup);
}

void InvalidateTranslationCache()
{
    SessionState &s = state();
    s.texts.clear();
    s.forms.clear();
}

void ResetTranslationSession()
{
    SessionState &s = state();
    // Replaces the whole state, then rebinds it to the current FSDM, so the next call does not
    // rebuild it again.
    s = SessionState();
    s.owner = FSDM;
}

void InstallRuntimeTranslation()
{
    // Sign-ins and language changes both go through ResetTranslationSession.
    SetTextTranslator(translateText);
    SetLanguageChangeHandler(ResetTranslationSession);
}
