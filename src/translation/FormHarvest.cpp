/*
 * Gathers a form's captions and item lists into the translation store for one language, planning
 * everything before writing anything. Harvest::run plans each item: it finds the component's
 * sentence and, for each kind without a non-empty translation, picks one from this harvest's
 * earlier choices, a reusable stored translation or the machine lookup. Only after all items are
 * planned does write open one transaction, add missing sentences, fill or insert the planned
 * translations, commit and count them. A store failure stops the harvest with the store's error
 * text in the outcome.
 */
#include "translation/FormHarvest.h"

#include "core/db/VorlindDB.h"
#include "translation/SentenceKey.h"
#include "translation/TranslationStore.h"

#include <QHash>

#include <optional>

namespace {

// What a harvest writes for one kind of one part.
struct PlannedTranslation
{
    int item = 0;
    TranslationKind kind = TranslationKind::Caption;
    QString translation;
    bool rowExists = false; // an empty row is there to be filled
};

struct PlannedSentence
{
    QString component; // empty: the part is left out
    QString source;
    int id = 0; // 0: to be added
};

// The text the LANGSENT row keeps: the caption, else the joined items (a list has no caption).
QString sourceOf(const HarvestItem &item)
{
    // The stored source is cut to kSentenceLength characters.
    return (item.caption.isEmpty() ? JoinItems(item.items) : item.caption).left(kSentenceLength);
}

class Harvest
{
public:
    Harvest(TranslationStore &store, const QString &form, const QString &baseForm,
            const QString &language, const HarvestLookup &lookup)
        : m_store(store)
        , m_form(form)
        , m_base(baseForm)
        , m_language(language)
        , m_lookup(lookup)
    {
    }

    HarvestOutcome run(const QList<HarvestItem> &items);

private:
    bool plan(const HarvestItem &item, int index);
    bool planKind(int index, int sentenceId, TranslationKind kind, const QString &text,
                  bool reusable);
    bool choose(const QString &text, TranslationKind kind, bool reusable, QString *translation);
    bool write();
    bool fail();

    TranslationStore &m_store;
    QString m_form;
    QString m_base;
    QString m_language;
    const HarvestLookup &m_lookup;
    bool m_machineStopped = false;
    QHash<QString, QString> m_chosen; // kind + source -> translation chosen in this harvest
    QList<PlannedSentence> m_sentences;
    QList<PlannedTranslation> m_translations;
    HarvestOutcome m_outcome;
};

HarvestOutcome Harvest::run(const QList<HarvestItem> &items)
{
    // An empty or overlong form name stops the harvest before anything is planned.
    if (m_form.isEmpty() || m_form.size() > kFormNameLength) {
        m_outcome.error
            = QStringLiteral("Form adı boş ya da %1 karakterden uzun: ").arg(kFormNameLength)
              + m_form;
        return m_outcome;
    }
    for (int i = 0; i < items.size(); ++i) {
        // One sentence slot is added per item, even for skipped items, so a translation's item
        // index also indexes m_sentences.
        m_sentences.append(PlannedSentence());
        if (!plan(items.at(i), i))
            return m_outcome;
    }
    m_outcome.ok = write();
    return m_outcome;
}

bool Harvest::fail()
{
    m_outcome.error = m_store.failure().text;
    return false;
}

bool Harvest::plan(const HarvestItem &item, int index)
{
    // Skipped items keep an empty component, which write passes over.
    if (item.component.isEmpty() || item.component == QLatin1String("mnuRecInfo"))
        return true;
    // An overlong component name is reported in refused while the other items go on.
    if (item.component.size() > kComponentNameLength) {
        m_outcome.refused.append(item.component);
        return true;
    }
    const QString source = sourceOf(item);
    if (source.trimmed().isEmpty())
        return true;
    PlannedSentence &sentence = m_sentences[index];
    sentence.component = item.component;
    sentence.source = source;
    // An id of 0 here means the sentence is added in write, and its translations are not looked
    // up.
    if (!m_store.findComponentSentence(m_form, m_base, item.component, &sentence.id))
        return fail();
    // Captions may always reuse stored translations; item lists only when the item has no caption,
    // since only then is the joined list the sentence's text.
    if (!item.caption.isEmpty()
        && !planKind(index, sentence.id, TranslationKind::Caption, item.caption, true))
        return false;
    // Item lists are reused only from lists of the same items (a list keeps them as its text).
    if (!item.items.isEmpty()
        && !planKind(index, sentence.id, TranslationKind::Items, JoinItems(item.items),
                     item.caption.isEmpty()))
        return false;
    return true;
}

bool Harvest::planKind(int index, int sentenceId, TranslationKind kind, const QString &text,
                       bool reusable)
{
    std::optional<QString> existing;
    if (sentenceId > 0 && !m_store.findTranslation(sentenceId, m_language, kind, &existing))
        return fail();
    // A non-empty stored translation is kept as is.
    if (existing && !existing->isEmpty())
        return true;
    PlannedTranslation planned{index, kind, QString(), existing.has_value()};
    if (!choose(text, kind, reusable, &planned.translation))
        return false;
    // A missing row is still planned when no translation is found, so write inserts it with an
    // empty translation.
    if (planned.rowExists && planned.translation.isEmpty())
        return true; // stays empty: nothing to write
    m_translations.append(planned);
    return true;
}

bool Harvest::choose(const QString &text, TranslationKind kind, bool reusable, QString *translation)
{
    // The kind is part of the key, with a 0x1f separator, so the same text as a caption and as an
    // item list is chosen separately.
    const QString chosenKey = QString::number(int(kind)) + QChar(0x1f) + text;
    if (const auto it = m_chosen.constFind(chosenKey); it != m_chosen.constEnd()) {
        *translation = *it;
        return true;
    }
    if (reusable
        && !m_store.reusableTranslation(text.left(kSentenceLength), m_language, kind, translation))
        return fail();
    // The machine lookup runs only while nothing was found. A result longer than
    // kTranslationLength is dropped, while the first failure stops all later lookups and keeps its
    // error.
    if (translation->isEmpty() && !m_machineStopped && m_lookup) {
        const MachineTranslationResult result = m_lookup(text);
        if (result.ok && result.text.size() <= kTranslationLength) {
            *translation = result.text;
        } else if (!result.ok) {
            m_machineStopped = true;
            m_outcome.machineError = result.error;
        }
    }
    // Only non-empty choices are remembered, so an unfound text is looked up again when it recurs.
    if (!translation->isEmpty())
        m_chosen.insert(chosenKey, *translation);
    return true;
}

bool Harvest::write()
{
    Transaction transaction(m_store.connection(), true);
    if (!transaction.ok()) {
        m_outcome.error = QStringLiteral("Veritabanı işlemi başlatılamadı");
        return false;
    }
    int sentences = 0;
    int inserted = 0;
    int filled = 0;
    // Missing sentences are added first, because the translations below read their ids from these
    // slots.
    for (PlannedSentence &sentence : m_sentences) {
        if (sentence.id > 0 || sentence.component.isEmpty())
            continue;
        if (!m_store.ensureSentence(m_form, sentence.component, sentence.source, &sentence.id))
            return fail();
        ++sentences;
    }
    for (const PlannedTranslation &planned : std::as_const(m_translations)) {
        const int id = m_sentences.at(planned.item).id;
        QString stored;
        if (planned.rowExists) {
            if (!m_store.fillEmptyTranslation(id, m_language, planned.kind, planned.translation))
                return fail();
            ++filled;
        } else {
            if (!m_store.ensureTranslation(id, m_language, planned.kind, planned.translation,
                                           &stored))
                return fail();
            ++inserted;
        }
    }
    // The counts reach the outcome only after a successful commit.
    if (!transaction.commit()) {
        m_outcome.error = QStringLiteral("Çeviriler kaydedilemedi (COMMIT)");
        return false;
    }
    m_outcome.sentencesAdded = sentences;
    m_outcome.translationsAdded = inserted;
    m_outcome.translationsFilled = filled;
    return true;
}

} // namespace

HarvestOutcome HarvestForm(TranslationStore &store, const QString &form, const QString &baseForm,
                           const QString &language, const QList<HarvestItem> &items,
                           const HarvestLookup &lookup)
{
    Harvest harvest(store, form, baseForm, language, lookup);
    return harvest.run(items);
}
