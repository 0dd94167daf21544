/*
 * Reads and writes the two translation tables. LANGSENT holds one source text per form and
 * component, numbered from a counter; LANGSENTD holds its translations, keyed by sentence,
 * language code and kind. Rows are created in a find-then-insert loop: ensureSentence and
 * ensureTranslation look for the row, insert it when absent, and on a primary-key conflict look
 * again, up to kInsertAttempts times. insertRow puts each insert under a savepoint when a
 * transaction is open, so a conflict undoes only that insert. A failing method returns false and
 * leaves the error in m_failure.
 */
#include "translation/TranslationStore.h"

#include "core/db/Counters.h"
#include "core/db/VorlindDB.h"

namespace {

// Passes of each find-then-insert loop before giving up with a PrimaryKey failure.
constexpr int kInsertAttempts = 3;
const QString kSavepoint = QStringLiteral("LANGROW");

QString stored(const QString &language)
{
    return StoredLanguageCode(language);
}

// Texts are bound as they are, an empty one as '' (a NULL would escape the unique keys).
QVariant text(const QString &value)
{
    return value.isNull() ? QVariant(QString(QLatin1String(""))) : QVariant(value);
}

} // namespace

TranslationStore::TranslationStore(TVorlindDB &db)
    : m_db(db)
{
}

// Copies the query's failure and returns false, so callers can write return fail(query).
bool TranslationStore::fail(const SqlQuery &query)
{
    m_failure = query.failure();
    return false;
}

// Only the first column of the first row is read. *value stays invalid when no row matches, which
// callers use to tell "no row" from an empty text.
bool TranslationStore::readFirst(const QString &sql, const QVariantList &binds, QVariant *value)
{
    *value = QVariant();
    SqlQuery query(m_db);
    if (!query.exec(sql, binds))
        return fail(query);
    if (query.next())
        *value = query.value(0);
    return true;
}

bool TranslationStore::insertRow(const QString &sql, const QVariantList &binds, bool *conflict)
{
    *conflict = false;
    // Inside an open transaction, the insert runs under a savepoint, so a failed insert can be
    // undone alone without ending the caller's transaction; outside one, it runs bare.
    const bool guarded = m_db.inTransaction();
    SqlQuery query(m_db);
    const QString savepoint = guarded ? m_db.dialect().savepointSql(kSavepoint) : QString();
    if (!savepoint.isEmpty() && !query.exec(savepoint))
        return fail(query);
    if (query.exec(sql, binds)) {
        // A dialect whose release SQL is empty skips the release.
        const QString release = m_db.dialect().releaseSavepointSql(kSavepoint);
        if (!savepoint.isEmpty() && !release.isEmpty() && !query.exec(release))
            return fail(query);
        return true;
    }
    const SqlFailure failure = query.failure();
    // The results of the rollback and release are ignored; the insert's own failure is what gets
    // reported.
    if (!savepoint.isEmpty()) {
        SqlQuery undo(m_db);
        undo.exec(m_db.dialect().rollbackToSavepointSql(kSavepoint));
        const QString release = m_db.dialect().releaseSavepointSql(kSavepoint);
        if (!release.isEmpty())
            undo.exec(release);
    }
    // A duplicate key counts as success with *conflict set, which drives the callers' retry loops;
    // any other error fails.
    if (failure.kind == SqlErrorKind::PrimaryKey) {
        *conflict = true;
        return true;
    }
    m_failure = failure;
    return false;
}

// COALESCE lets a NULL form or component match the '' that text() binds for an empty name. *id is
// 0 when nothing matches, and also after a failed read, because the invalid QVariant converts to
// 0.
bool TranslationStore::findSentence(const QString &form, const QString &component,
                                    const QString &source, int *id)
{
    QVariant found;
    const bool ok = readFirst(
        QStringLiteral("SELECT LANGSENTID FROM LANGSENT WHERE COALESCE(FORMNAME, '') = ? AND "
                       "COALESCE(COMPNAME, '') = ? AND LANGSENT = ?"),
        {text(form), text(component), text(source)}, &found);
    *id = found.toInt();
    return ok;
}

bool TranslationStore::ensureSentence(const QString &form, const QString &component,
                                      const QString &source, int *id)
{
    // Each pass looks first, so a row inserted by another writer after a conflict is found and
    // returned.
    for (int attempt = 0; attempt < kInsertAttempts; ++attempt) {
        if (!findSentence(form, component, source, id))
            return false;
        if (*id > 0)
            return true;
        // A fresh number on each pass, so a number that was taken is not tried again.
        const CounterDraw draw
            = DrawCounter(m_db, QStringLiteral("LANGSENT"), QStringLiteral("LANGSENT"),
                          QStringLiteral("LANGSENTID"));
        if (!draw.ok) {
            m_failure = {SqlErrorKind::Other, CounterErrorText(draw.error)};
            return false;
        }
        bool conflict = false;
        if (!insertRow(QStringLiteral("INSERT INTO LANGSENT (LANGSENTID, FORMNAME, COMPNAME, "
                                      "LANGSENT) VALUES (?, ?, ?, ?)"),
                       {draw.value, text(form), text(component), text(source)}, &conflict))
            return false;
        if (!conflict) {
            *id = draw.value;
            return true;
        }
        // Another workstation added the text (read it), or took the number (draw again).
    }
    // Reached only after every attempt ended in a conflict.
    m_failure = {SqlErrorKind::PrimaryKey,
                 QStringLiteral("Çeviri metni eklenemedi (LANGSENT sayacı): ") + source};
    return false;
}

// Reads the rows of the form and of the base form (the form itself when baseForm is empty) in id
// order. The first row is kept until a row of the form itself appears, which replaces it and ends
// the loop. For example, base row 5 then own row 9 gives 9; base rows only give the lowest base
// id; no row leaves *id at 0.
bool TranslationStore::findComponentSentence(const QString &form, const QString &baseForm,
                                             const QString &component, int *id, QString *source)
{
    *id = 0;
    SqlQuery query(m_db);
    // The form's own row wins over the base form's.
    if (!query.exec(QStringLiteral("SELECT LANGSENTID, LANGSENT, FORMNAME FROM LANGSENT WHERE "
                                   "(FORMNAME = ? OR FORMNAME = ?) AND COMPNAME = ? ORDER BY "
                                   "LANGSENTID"),
                    {text(form), text(baseForm.isEmpty() ? form : baseForm), text(component)}))
        return fail(query);
    while (query.next()) {
        const bool own = query.value(2).toString() == form;
        if (*id == 0 || own) {
            *id = query.value(0).toInt();
            if (source)
                *source = query.value(1).toString();
        }
        if (own)
            break;
    }
    return true;
}

// *translation stays nullopt when no row exists, and holds the row's text, possibly empty, when
// one does. A NULL CTYPE counts as a caption.
bool TranslationStore::findTranslation(int sentenceId, const QString &language,
                                       TranslationKind kind, std::optional<QString> *translation)
{
    translation->reset();
    QVariant found; // invalid: no row
    if (!readFirst(QStringLiteral("SELECT TRANSLATION FROM LANGSENTD WHERE LANGSENTID = ? AND "
                                  "LANGCODE = ? AND COALESCE(CTYPE, 0) = ?"),
                   {sentenceId, stored(language), int(kind)}, &found))
        return false;
    if (found.isValid())
        *translation = found.toString();
    return true;
}

// When the row exists, its text is returned and initial is ignored; otherwise the row is inserted
// with initial. On a conflict, another writer inserted it first, so the next pass reads theirs.
bool TranslationStore::ensureTranslation(int sentenceId, const QString &language,
                                         TranslationKind kind, const QString &initial,
                                         QString *storedText)
{
    for (int attempt = 0; attempt < kInsertAttempts; ++attempt) {
        std::optional<QString> found;
        if (!findTranslation(sentenceId, language, kind, &found))
            return false;
        if (found) {
            *storedText = *found;
            return true;
        }
        bool conflict = false;
        if (!insertRow(QStringLiteral("INSERT INTO LANGSENTD (LANGSENTID, LANGCODE, TRANSLATION, "
                                      "CTYPE) VALUES (?, ?, ?, ?)"),
                       {sentenceId, stored(language), text(initial), int(kind)}, &conflict))
            return false;
        if (!conflict) {
            *storedText = initial;
            return true;
        }
    }
    m_failure = {SqlErrorKind::PrimaryKey, QStringLiteral("Çeviri satırı eklenemedi")};
    return false;
}

// A missing row is inserted with the new text and needs no update; a row that already holds it is
// left alone; any other row is overwritten.
bool TranslationStore::setTranslation(int sentenceId, const QString &language, TranslationKind kind,
                                      const QString &translation)
{
    QString current;
    if (!ensureTranslation(sentenceId, language, kind, translation, &current))
        return false;
    if (current == translation)
        return true;
    SqlQuery query(m_db);
    if (!query.exec(QStringLiteral("UPDATE LANGSENTD SET TRANSLATION = ? WHERE LANGSENTID = ? AND "
                                   "LANGCODE = ? AND COALESCE(CTYPE, 0) = ?"),
                    {text(translation), sentenceId, stored(language), int(kind)}))
        return fail(query);
    return true;
}

// Writes only a row whose text is NULL or empty, so an existing translation is never replaced. A
// missing row is not an error: the call returns true and nothing changes.
bool TranslationStore::fillEmptyTranslation(int sentenceId, const QString &language,
                                            TranslationKind kind, const QString &translation)
{
    SqlQuery query(m_db);
    if (!query.exec(QStringLiteral("UPDATE LANGSENTD SET TRANSLATION = ? WHERE LANGSENTID = ? AND "
                                   "LANGCODE = ? AND COALESCE(CTYPE, 0) = ? AND "
                                   "COALESCE(TRANSLATION, '') = ''"),
                    {text(translation), sentenceId, stored(language), int(kind)}))
        return fail(query);
    return true;
}

bool TranslationStore::storeComponentTranslation(const QString &form, const QString &baseForm,
                                                 const QString &component,
                                                 const QString &designText, const QString &language,
                                                 const QString &translation)
{
    // Names or a translation that are too long are refused before the transaction starts, so
    // nothing is written.
    if (form.size() > kFormNameLength || component.size() > kComponentNameLength
        || translation.size() > kTranslationLength) {
        m_failure = {SqlErrorKind::Other,
                     QStringLiteral("Ad ya da çeviri çok uzun (form ve bileşen adı en çok %1, "
                                    "çeviri en çok %2 karakter)")
                         .arg(kComponentNameLength)
                         .arg(kTranslationLength)};
        return false;
    }
    // The lookup, a possible sentence insert and the translation write commit together, and only
    // when each step succeeds.
    Transaction transaction(m_db, true);
    if (!transaction.ok()) {
        m_failure
            = {SqlErrorKind::LostConnection, QStringLiteral("Veritabanı işlemi başlatılamadı")};
        return false;
    }
    int id = 0;
    // An existing sentence of the form or of the base form is reused. Only when neither has one is
    // a sentence created under the form itself, keyed by the design text cut to the sentence
    // column.
    if (!findComponentSentence(form, baseForm, component, &id)
        || (id == 0 && !ensureSentence(form, component, designText.left(kSentenceLength), &id))
        || !setTranslation(id, language, TranslationKind::Caption, translation))
        return false;
    if (!transaction.commit()) {
        m_failure = {SqlErrorKind::Other, QStringLiteral("Çeviri kaydedilemedi (COMMIT)")};
        return false;
    }
    return true;
}

// The translation is empty when the component has no sentence or no caption row; the call returns
// false only when a read fails.
bool TranslationStore::componentTranslation(const QString &form, const QString &baseForm,
                                            const QString &component, const QString &language,
                                            QString *translation)
{
    translation->clear();
    int id = 0;
    if (!findComponentSentence(form, baseForm, component, &id))
        return false;
    std::optional<QString> found;
    if (id > 0 && !findTranslation(id, language, TranslationKind::Caption, &found))
        return false;
    *translation = found.value_or(QString());
    return true;
}

// Rows of the base form come first and the form's own rows follow, each group in LANGSENTDID
// order. When baseForm is empty or equals form, every row counts as the form's own.
bool TranslationStore::formRows(const QString &form, const QString &baseForm,
                                const QString &language, QList<FormTranslationRow> *rows)
{
    rows->clear();
    SqlQuery query(m_db);
    const QString base = baseForm.isEmpty() ? form : baseForm;
    if (!query.exec(
            QStringLiteral("SELECT S.COMPNAME, S.LANGSENT, D.TRANSLATION, "
                           "COALESCE(D.CTYPE, 0), S.FORMNAME FROM LANGSENTD D INNER JOIN "
                           "LANGSENT S ON S.LANGSENTID = D.LANGSENTID WHERE (S.FORMNAME = ? "
                           "OR S.FORMNAME = ?) AND D.LANGCODE = ? ORDER BY D.LANGSENTDID"),
            {text(base), text(form), stored(language)}))
        return fail(query);
    QList<FormTranslationRow> own;
    while (query.next()) {
        // Any CTYPE value other than the items kind is read as a caption.
        FormTranslationRow row{
            query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
            query.value(3).toInt() == int(TranslationKind::Items) ? TranslationKind::Items
                                                                  : TranslationKind::Caption};
        (query.value(4).toString() == form ? own : *rows).append(row);
    }
    rows->append(own);
    return true;
}

// Returns the first non-empty translation of the same source text in this language and kind, under
// any form, in LANGSENTDID order. topClause and limitClause let each dialect add its own one-row
// limit. *translation is empty when nothing matches.
bool TranslationStore::reusableTranslation(const QString &source, const QString &language,
                                           TranslationKind kind, QString *translation)
{
    const SqlDialect &d = m_db.dialect();
    QVariant found;
    const bool ok = readFirst(
        QStringLiteral("SELECT ") + d.topClause(1)
            + QStringLiteral("D.TRANSLATION FROM LANGSENT S INNER JOIN LANGSENTD D ON "
                             "S.LANGSENTID = D.LANGSENTID WHERE D.LANGCODE = ? AND S.LANGSENT = ? "
                             "AND COALESCE(D.CTYPE, 0) = ? AND COALESCE(D.TRANSLATION, '') <> '' "
                             "ORDER BY D.LANGSENTDID")
            + d.limitClause(1),
        {stored(language), text(source), int(kind)}, &found);
    *translation = found.toString();
    return ok;
}

// Overwrites the caption translation, in this language, of every sentence with exactly this source
// text under any form. Rows of other languages or of item lists are untouched, and a sentence with
// no row in this language gets none. *changed is the count of rows the database reports as
// updated.
bool TranslationStore::copyToAllForms(const QString &source, const QString &language,
                                      const QString &translation, int *changed)
{
    *changed = 0;
    SqlQuery query(m_db);
    if (!query.exec(
            QStringLiteral("UPDATE LANGSENTD SET TRANSLATION = ? WHERE COALESCE(CTYPE, 0) = "
                           "0 AND LANGCODE = ? AND LANGSENTID IN (SELECT LANGSENTID FROM "
                           "LANGSENT WHERE LANGSENT = ?)"),
            {text(translation), stored(language), text(source)}))
        return fail(query);
    *changed = query.numRowsAffected();
    return true;
}
