/*
 * Keeps keys and their texts for lookups in three modes: a list read whole from its own SELECT the
 * first time a row is asked for, a fixed list built from given pairs, and a server list that is
 * never read whole. Keys are compared through keyText(), so 12, 12.0 and "12" meet in m_rowOfKey
 * (key text to row) and m_textOfKey (server texts cached by key). Row accessors call
 * ensureLoaded() first, which runs reload() once. Server lists start marked loaded, so their rows
 * come only from search(), and textOf() reads missing texts through prefetch() in batches handed
 * to readByKeys().
 */
#include "stdforms/LookupList.h"

#include "core/SDM.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqlQuery.h"
#include "core/db/Statements.h"

#include <QSet>

#include <cmath>

namespace {

// Keys read by key in one statement at most.
constexpr int kKeysPerRead = 200;

} // namespace

LookupList::LookupList(const QString &sql, const QString &keyField, const QString &textField,
                       TVorlindDB *connection)
    : m_sql(sql)
    , m_keyField(keyField.toUpper())
    , m_textField(textField.toUpper())
    , m_connection(connection)
{
}

// Marked loaded at once, so ensureLoaded() never calls reload(), which for a server list would
// only empty the text cache. The rows stay empty until the first search().
std::shared_ptr<LookupList> LookupList::OnServer(const QString &source, const QString &keyField,
                                                 const QString &textField, SearchFilter filter,
                                                 TVorlindDB *connection)
{
    auto list = std::make_shared<LookupList>(QString(), keyField, textField, connection);
    list->m_source = source;
    list->m_filter = std::move(filter);
    list->m_loaded = true;
    return list;
}

// "KEY" and "TEXT" only name the columns. m_sql stays empty, so reload() keeps these rows.
std::shared_ptr<LookupList> LookupList::Fixed(const QList<std::pair<QVariant, QString>> &rows)
{
    auto list
        = std::make_shared<LookupList>(QString(), QStringLiteral("KEY"), QStringLiteral("TEXT"));
    QList<QVariant> keys;
    QStringList texts;
    for (const auto &[key, text] : rows) {
        keys.append(key);
        texts.append(text);
    }
    list->setRows(keys, texts);
    list->m_loaded = true;
    return list;
}

// 12.0 has no fraction and is below 1e15, so it gives "12". 12.5 gives "12.5" (up to 15
// significant digits). true gives "1". " 12 " is trimmed to "12". The 1e15 bound keeps the cast to
// qlonglong exact.
QString LookupList::keyText(const QVariant &key)
{
    if (key.isNull())
        return {};
    switch (key.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = key.toDouble();
        if (std::trunc(d) == d && std::fabs(d) < 1e15)
            return QString::number(static_cast<qlonglong>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::Bool:
        return key.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return key.toString().trimmed();
    }
}

TVorlindDB *LookupList::db() const
{
    // The list's own connection while it still exists (the QPointer turns null once it is
    // destroyed), else the shared data module's, else null.
    return m_connection ? m_connection.data() : (FSDM ? FSDM->DB : nullptr);
}

void LookupList::setRows(QList<QVariant> keys, QStringList texts)
{
    m_keys = std::move(keys);
    m_texts = std::move(texts);
    m_rowOfKey.clear();
    // QHash::insert replaces, so with two rows of one key text the index holds the later row.
    for (int row = 0; row < m_keys.size(); ++row)
        m_rowOfKey.insert(keyText(m_keys.at(row)), row);
}

QString LookupList::selectText() const
{
    // A server list whose source is not a plain name falls back to m_sql, which is empty for it.
    if (m_source.isEmpty() || !SqlDialect::isPlainIdentifier(m_source))
        return m_sql;
    return QStringLiteral("SELECT %1, %2 FROM %3").arg(m_keyField, m_textField, m_source);
}

bool LookupList::reload()
{
    // Set before anything can fail, so a failed read is not retried on every access.
    m_loaded = true;
    if (isOnServer()) {
        m_textOfKey.clear();
        return true;
    }
    if (m_sql.isEmpty()) // a fixed list
        return true;
    m_keys.clear();
    m_texts.clear();
    m_rowOfKey.clear();
    TVorlindDB *connection = db();
    if (!connection)
        return false;
    SqlQuery query(*connection);
    if (!query.exec(m_sql)) {
        ReportError(query.failure().text);
        return false;
    }
    int keyColumn = -1;
    int textColumn = -1;
    // Names are matched exactly against the upper-cased field names.
    for (int i = 0; i < query.columnCount(); ++i) {
        if (query.columnName(i) == m_keyField)
            keyColumn = i;
        if (query.columnName(i) == m_textField)
            textColumn = i;
    }
    if (keyColumn < 0 || textColumn < 0) {
        ReportError(QStringLiteral("Liste alanı bulunamadı: %1, %2").arg(m_keyField, m_textField));
        return false;
    }
    while (query.next()) {
        const QVariant key = query.value(keyColumn);
        const QString text = keyText(key);
        // Unlike setRows(), the first row of a repeated key text keeps the index.
        if (!m_rowOfKey.contains(text))
            m_rowOfKey.insert(text, static_cast<int>(m_keys.size()));
        m_keys.append(key);
        m_texts.append(query.value(textColumn).toString());
    }
    query.finish();
    return true;
}

void LookupList::ensureLoaded()
{
    if (!m_loaded)
        reload();
}

int LookupList::count()
{
    ensureLoaded();
    return static_cast<int>(m_keys.size());
}

QVariant LookupList::key(int row)
{
    ensureLoaded();
    return m_keys.value(row);
}

QString LookupList::text(int row)
{
    ensureLoaded();
    return m_texts.value(row);
}

int LookupList::rowOf(const QVariant &key)
{
    ensureLoaded();
    // NULL is refused here because its key text would be empty.
    if (key.isNull())
        return -1;
    return m_rowOfKey.value(keyText(key), -1);
}

QString LookupList::textOf(const QVariant &key)
{
    if (isOnServer()) {
        if (key.isNull())
            return {};
        // A key with no row is cached as an empty text, so it is asked for only once.
        if (!knows(key))
            prefetch({key});
        return m_textOfKey.value(keyText(key));
    }
    const int row = rowOf(key);
    return row < 0 ? QString() : m_texts.at(row);
}

bool LookupList::knows(const QVariant &key) const
{
    // Fixed and SQL lists, and NULL keys, count as known, since they never need a read.
    return !isOnServer() || key.isNull() || m_textOfKey.contains(keyText(key));
}

void LookupList::prefetch(const QVariantList &keys)
{
    if (!isOnServer())
        return;
    QVariantList missing;
    QSet<QString> asked;
    for (const QVariant &key : keys) {
        const QString text = keyText(key);
        // Skips NULL or blank keys, keys already cached and repeats within this call. 450 new keys
        // give three statements of 200, 200 and 50.
        if (text.isEmpty() || m_textOfKey.contains(text) || asked.contains(text))
            continue;
        asked.insert(text);
        missing.append(key);
    }
    for (qsizetype first = 0; first < missing.size(); first += kKeysPerRead) {
        // Stops at the first failed batch; the later keys stay uncached.
        if (!readByKeys(missing.mid(first, kKeysPerRead)))
            return;
    }
}

bool LookupList::readByKeys(const QVariantList &keys)
{
    TVorlindDB *connection = db();
    // The names are pasted into the SQL text, so only plain names are accepted; the keys
    // themselves are bound.
    if (!connection || !SqlDialect::isPlainIdentifier(m_source)
        || !SqlDialect::isPlainIdentifier(m_keyField)
        || !SqlDialect::isPlainIdentifier(m_textField))
        return false;
    SqlQuery query(*connection);
    const QString sql
        = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
              .arg(m_keyField, m_textField, m_source, SqlDialect::placeholders(keys.size()));
    if (!query.exec(sql, keys)) {
        ReportError(query.failure().text);
        return false;
    }
    // Keys without a row are kept as missing, so they are not asked for again.
    for (const QVariant &key : keys)
        m_textOfKey.insert(keyText(key), QString());
    while (query.next())
        m_textOfKey.insert(keyText(query.value(0)), query.value(1).toString());
    query.finish();
    return true;
}

bool LookupList::search(const QString &typed, int limit)
{
    if (!isOnServer())
        return false;
    // Emptied first, so a refused or failed search leaves no rows.
    setRows({}, {});
    TVorlindDB *connection = db();
    if (!connection || limit <= 0 || !SqlDialect::isPlainIdentifier(m_source)
        || !SqlDialect::isPlainIdentifier(m_keyField)
        || !SqlDialect::isPlainIdentifier(m_textField))
        return false;
    const SqlDialect &dialect = connection->dialect();
    QString condition;
    QVariantList binds;
    // Blanks are collapsed and trimmed. An empty text adds no WHERE, so the first `limit` rows by
    // text are returned.
    const QString text = typed.simplified();
    if (!text.isEmpty()) {
        if (m_filter) {
            std::tie(condition, binds) = m_filter(dialect, text);
        } else {
            condition = dialect.caseInsensitiveLike(m_textField, QStringLiteral("?"));
            // "ab" becomes "%ab%": the text contains it anywhere.
            binds = {QLatin1Char('%') + text + QLatin1Char('%')};
        }
    }
    const QString sql
        = QStringLiteral("SELECT %1%2, %3 FROM %4%5 ORDER BY %6%7")
              .arg(dialect.topClause(limit), m_keyField, m_textField, m_source,
                   condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition,
                   dialect.turkishOrder(m_textField), dialect.limitClause(limit));
    SqlQuery query(*connection);
    if (!query.exec(sql, binds)) {
        ReportError(query.failure().text);
        return false;
    }
    QList<QVariant> keys;
    QStringList texts;
    while (query.next()) {
        keys.append(query.value(0));
        texts.append(query.value(1).toString());
        // Each found text is cached, so textOf() on a chosen row needs no further read.
        m_textOfKey.insert(keyText(keys.last()), texts.last());
    }
    query.finish();
    setRows(keys, texts);
    return true;
}
