#pragma once

#include "core/db/SqlQuery.h"
#include "translation/SentenceKey.h"

#include <QList>
#include <QString>

#include <optional>

class TVorlindDB;

// A translation row of a form: the component, its source text, the translation (empty when
// not translated) and whether it is one caption or a list of item texts.
struct FormTranslationRow
{
    QString component;
    QString source;
    QString translation;
    TranslationKind kind = TranslationKind::Caption;
};

// The translation tables of the setup database: LANGSENT (one row per text, numbered from the
// setup database's counter "LANGSENT") and LANGSENTD (one row per text, language and kind).
// Every value is bound. Two workstations meeting one new text at once make one row: the unique
// keys refuse the second insert and the row is read again. Inside a transaction each insert
// runs under a savepoint, so a refused one leaves the transaction usable.
//
// A method returns false on a database failure; failure() tells it.
class TranslationStore
{
public:
    explicit TranslationStore(TVorlindDB &db);

    TVorlindDB &connection() const { return m_db; }
    const SqlFailure &failure() const { return m_failure; }

    // The id of the LANGSENT row (form, component, source); 0 when there is none.
    bool findSentence(const QString &form, const QString &component, const QString &source,
                      int *id);
    // As findSentence, inserting the row when there is none.
    bool ensureSentence(const QString &form, const QString &component, const QString &source,
                        int *id);
    // The row of a component of `form`, else of `baseForm` (when not empty); 0 when neither.
    bool findComponentSentence(const QString &form, const QString &baseForm,
                               const QString &component, int *id, QString *source = nullptr);

    // The translation stored for (sentence, language, kind); nullopt when there is no row.
    bool findTranslation(int sentenceId, const QString &language, TranslationKind kind,
                         std::optional<QString> *translation);
    // The stored translation, inserting the row with `initial` when there is none.
    bool ensureTranslation(int sentenceId, const QString &language, TranslationKind kind,
                           const QString &initial, QString *stored);
    // Sets the translation, inserting the row when there is none.
    bool setTranslation(int sentenceId, const QString &language, TranslationKind kind,
                        const QString &translation);
    // Fills a row whose translation is still empty; a translation entered meanwhile stays.
    bool fillEmptyTranslation(int sentenceId, const QString &language, TranslationKind kind,
                              const QString &translation);

    // A control's translation typed by the user: its row under `form` (or the base form's
    // row), added with its designed text when it has none, and the translation, in one
    // transaction.
    bool storeComponentTranslation(const QString &form, const QString &baseForm,
                                   const QString &component, const QString &designText,
                                   const QString &language, const QString &translation);
    // The caption translation of a control (its own row, else the base form's); empty when none.
    bool componentTranslation(const QString &form, const QString &baseForm,
                              const QString &component, const QString &language,
                              QString *translation);

    // The rows of `form` in `language`, those of `baseForm` (when not empty) first.
    bool formRows(const QString &form, const QString &baseForm, const QString &language,
                  QList<FormTranslationRow> *rows);
    // A non-empty translation of the same source text, language and kind under any form; empty
    // when there is none.
    bool reusableTranslation(const QString &source, const QString &language, TranslationKind kind,
                             QString *translation);
    // Gives every caption with this source text in `language` the translation; the rows
    // changed.
    bool copyToAllForms(const QString &source, const QString &language, const QString &translation,
                        int *changed);

private:
    // The first value of the first row; invalid when there is no row.
    bool readFirst(const QString &sql, const QVariantList &binds, QVariant *value);
    // Runs an insert; a refusal by a unique key sets `conflict` instead of failing.
    bool insertRow(const QString &sql, const QVariantList &binds, bool *conflict);
    bool fail(const SqlQuery &query);

    TVorlindDB &m_db;
    SqlFailure m_failure;
};
