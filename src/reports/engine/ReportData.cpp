/*
 * Scans SQL text for statement shape and ":NAME" parameters, and wraps data sets as named sources
 * that a report run reads rows from. A ReportSource either points at a caller's data set or owns a
 * query data set that it opens itself. All row access goes through m_rows, and m_selection, when
 * set, narrows the visible positions to a list of row numbers. follow() reopens a parameterised
 * query when the master row's values change; for a linked detail it picks the index entry that
 * matches the master row's key. ReportSources keeps the sources in order and resolves each design
 * query's master by name among the sources added before it.
 */
#include "reports/engine/ReportData.h"

#include "reports/engine/ReportDesign.h"

#include "core/Secrets.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"

#include <QRegularExpression>

namespace {

// Walks an SQL text outside literals, quoted names and comments; `visit` gets each position of
// plain text and answers how many characters it used (0 for one).
template <typename Visit> void walkPlainSql(const QString &sql, Visit visit)
{
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        qsizetype end = -1;
        // A quote or opening bracket skips to its closer, and an unclosed one runs to the end. A
        // doubled quote as in 'it''s' reads as two literals (positions 0–3 and 4–6), so both stay
        // outside plain text.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            end = sql.indexOf(close, i + 1);
            end = end < 0 ? n : end + 1;
        } else if (sql.mid(i, 2) == QLatin1String("--")) {
            end = sql.indexOf(QLatin1Char('\n'), i);
            end = end < 0 ? n : end;
        } else if (sql.mid(i, 2) == QLatin1String("/*")) {
            end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        }
        if (end >= 0) {
            i = end;
            continue;
        }
        // A visitor answer of 0 or less still advances one character, so the walk always ends.
        i += qMax<qsizetype>(1, visit(i));
    }
}

bool isSqlNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

QString keyText(const QVariant &value)
{
    // Null or invalid values become a fixed nonempty marker, so a null never shares a key with an
    // empty text.
    if (value.isNull() || !value.isValid())
        return QStringLiteral("\x01");
    // The listed number types are written through ReportNumber at Decimal::Scale instead of
    // toString(). Types not listed, such as Float or ULongLong, fall through to toString().
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Short:
    case QMetaType::UInt:
        return ReportNumber(value).toText(Decimal::Scale, false);
    default:
        return value.toString();
    }
}

QStringList fieldList(const QString &text)
{
    QStringList fields;
    // "A; ;B" gives [A, B]: SkipEmptyParts keeps the blank part, and the trimmed check then drops
    // it.
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!part.trimmed().isEmpty())
            fields.append(part.trimmed());
    }
    return fields;
}

} // namespace

bool IsSingleSelect(const QString &sql)
{
    QString plain;
    bool extraStatement = false;
    bool ended = false;
    walkPlainSql(sql, [&](qsizetype i) -> qsizetype {
        const QChar c = sql.at(i);
        // Any non-space plain character after the first ";" marks a second statement, so "SELECT
        // 1;" passes and "SELECT 1; x" fails.
        if (ended && !c.isSpace())
            extraStatement = true;
        if (c == QLatin1Char(';'))
            ended = true;
        else if (!ended)
            plain += c;
        return 1;
    });
    if (extraStatement)
        return false;
    const QString first
        = plain.trimmed().section(QRegularExpression(QStringLiteral("[\\s(]")), 0, 0).toUpper();
    return first == QLatin1String("SELECT") || first == QLatin1String("WITH");
}

QStringList StatementParameters(const QString &sql)
{
    QStringList names;
    walkPlainSql(sql, [&](qsizetype i) -> qsizetype {
        // A colon at the very end of the text is not a parameter.
        if (sql.at(i) != QLatin1Char(':') || i + 1 >= sql.size())
            return 1;
        // A "::" cast is consumed whole, so its second colon never starts a parameter.
        if (sql.at(i + 1) == QLatin1Char(':'))
            return 2;
        if (!sql.at(i + 1).isLetter() && sql.at(i + 1) != QLatin1Char('_'))
            return 1;
        // A colon right after a name character, as in "a:b", is not a parameter.
        if (i > 0 && isSqlNameChar(sql.at(i - 1)))
            return 1;
        qsizetype j = i + 1;
        while (j < sql.size() && isSqlNameChar(sql.at(j)))
            ++j;
        // Names are upper-cased and kept once, so ":id" followed by ":ID" gives the single entry
        // ID.
        const QString name = sql.mid(i + 1, j - i - 1).toUpper();
        if (!names.contains(name))
            names.append(name);
        return j - i;
    });
    return names;
}

std::unique_ptr<ReportSource> ReportSource::linked(const QString &name, TDDSet *dataSet)
{
    std::unique_ptr<ReportSource> source(new ReportSource);
    source->name = name;
    // m_owned stays null, which makes openOnce() do nothing and firstRow() start at the set's
    // current record.
    source->m_set = dataSet;
    source->m_rows = std::make_unique<DataSetRows>(dataSet);
    return source;
}

std::unique_ptr<ReportSource> ReportSource::query(const QString &name, const QString &sql,
                                                  TVorlindDB *db)
{
    std::unique_ptr<ReportSource> source(new ReportSource);
    source->name = name;
    source->m_sql = sql;
    // Parameters are found once here, and reopen() binds values to them in this order.
    source->m_params = StatementParameters(sql);
    source->m_owned = std::make_unique<TDDSet>();
    source->m_owned->setConnection(db);
    source->m_owned->eNotClrCT = true;
    source->m_set = source->m_owned.get();
    source->m_rows = std::make_unique<DataSetRows>(source->m_owned.get());
    return source;
}

void ReportSource::setLinkFields(const QStringList &masterFields, const QStringList &detailFields)
{
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    // Clearing the index and its flag makes the next follow() rebuild it from the new detail
    // fields.
    m_index.clear();
    m_indexed = false;
}

bool ReportSource::hasFields() const
{
    return m_rows->fieldCount() > 0;
}

void ReportSource::openOnce()
{
    // Only an owned query with no parameters that has not been opened runs here; a parameterised
    // one waits for follow() to bind values.
    if (m_owned && !m_opened && m_params.isEmpty())
        reopen({});
}

bool ReportSource::hasField(const QString &field) const
{
    return m_rows->fieldIndex(field) >= 0;
}

bool ReportSource::hasPosition(int position)
{
    openOnce();
    if (m_selection)
        return position >= 0 && position < int(m_selection->size());
    return m_rows->hasRow(position);
}

int ReportSource::rowAt(int position) const
{
    // Positions index the selection list when there is one, otherwise they are rows; there is no
    // range check, so callers test hasPosition() first.
    return m_selection ? m_selection->at(position) : position;
}

int ReportSource::currentRecord() const
{
    return m_rows->currentRow();
}

int ReportSource::firstRow()
{
    // An owned query starts at its first selected row. A caller's set starts at its current record
    // and falls back to row 0, or to -1 when it is empty.
    if (m_owned)
        return hasPosition(0) ? rowAt(0) : -1;
    const int current = m_rows->currentRow();
    return current >= 0 ? current : (hasPosition(0) ? 0 : -1);
}

ReportValue ReportSource::value(int row, const QString &field, int *cache)
{
    if (row < 0 || !m_rows->hasRow(row))
        return {};
    // *cache is -2 until the first lookup and then keeps the index, or a negative for an unknown
    // field, so later reads skip the name search.
    if (*cache == -2) {
        *cache = m_rows->fieldIndex(field);
        // An unknown field throws only when the source already has fields; otherwise it reads as
        // an empty value.
        if (*cache < 0 && hasFields())
            throw EException(QStringLiteral("Raporda bilinmeyen alan: %1.\"%2\"").arg(name, field));
    }
    if (*cache < 0)
        return {};
    // Columns that IsSecretColumn accepts always read as empty values.
    if (IsSecretColumn(m_rows->fieldName(*cache)))
        return {};
    return ReportValue::ofField(m_rows->value(row, *cache), m_rows->fieldKind(*cache));
}

QVariant ReportSource::rawValue(int row, const QString &field) const
{
    // Unlike value(), this looks the field up on every call and skips the secret check; a bad row
    // or field gives an invalid QVariant.
    const int index = m_rows->fieldIndex(field);
    if (row < 0 || index < 0 || !m_rows->hasRow(row))
        return {};
    return m_rows->value(row, index);
}

bool ReportSource::reopen(const QVariantList &params)
{
    TDDSet &set = *m_owned;
    set.close();
    // A value missing from params is bound as an invalid QVariant through QVariantList::value().
    for (int i = 0; i < m_params.size(); ++i)
        set.setParam(m_params.at(i), params.value(i));
    set.setCommandText(m_sql);
    // These are recorded before open(), so after a failure openOnce() does not run the query
    // again, and follow() with equal values does not run it again either.
    m_opened = true;
    m_openedParams = params;
    if (!set.open())
        throw EException(QStringLiteral("Rapor sorgusu %1 çalıştırılamadı:\n%2")
                             .arg(name, set.lastError().text));
    return true;
}

bool ReportSource::follow(ReportSource &masterSource, int masterRow)
{
    if (!m_params.isEmpty()) {
        QVariantList params;
        for (const QString &param : m_params) {
            // The check is skipped while the master has no fields, and rawValue() then supplies an
            // invalid value.
            if (masterSource.hasFields() && masterSource.m_rows->fieldIndex(param) < 0)
                throw EException(QStringLiteral("Rapor sorgusu %1: :%2 parametresi %3 içinde yok.")
                                     .arg(name, param, masterSource.name));
            params.append(masterSource.rawValue(masterRow, param));
        }
        // Equal values mean the rows are unchanged, so nothing is read and false is returned.
        if (m_opened && params == m_openedParams)
            return false;
        return reopen(params);
    }
    if (m_masterFields.isEmpty())
        return false;
    openOnce();
    // Built once over every row: each key maps to the rows that carry it, in row order.
    if (!m_indexed) {
        for (int row = 0; m_rows->hasRow(row); ++row) {
            QStringList key;
            for (const QString &field : m_detailFields)
                key.append(keyText(rawValue(row, field)));
            m_index[key.join(QChar(0x1f))].push_back(row);
        }
        m_indexed = true;
    }
    QStringList key;
    for (const QString &field : m_masterFields)
        key.append(keyText(masterSource.rawValue(masterRow, field)));
    const QString joined = key.join(QChar(0x1f));
    // An unchanged key keeps the current selection and reports no change.
    if (m_selection && joined == m_selectionKey)
        return false;
    // A key with no detail rows selects this shared empty list, so hasPosition(0) fails instead of
    // showing every row.
    static const std::vector<int> none;
    const auto found = m_index.constFind(joined);
    m_selection = found == m_index.cend() ? &none : &found.value();
    m_selectionKey = joined;
    return true;
}

void ReportSources::add(std::unique_ptr<ReportSource> source)
{
    m_sources.push_back(std::move(source));
}

int ReportSources::indexOf(const QString &name) const
{
    for (int i = 0; i < count(); ++i) {
        // With duplicate names, the first source added wins; -1 means missing.
        if (m_sources.at(i)->name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ReportSources::addDesignQueries(const DesignDocument &design, TVorlindDB *db, QString *error)
{
    // Queries are added in design order, so a master must be a linked source or an earlier query.
    // On failure, the sources added before the failing query stay in the list.
    for (const ReportQuery &query : design.queries) {
        if (!IsSingleSelect(query.sql)) {
            *error = QStringLiteral("Rapor sorgusu %1 tek bir SELECT olmalıdır.").arg(query.name);
            return false;
        }
        auto source = ReportSource::query(query.name, query.sql, db);
        // A parameterised query without a master has no row to take its values from, so it is
        // rejected.
        if (query.master.isEmpty() && !StatementParameters(query.sql).isEmpty()) {
            *error = QStringLiteral("Rapor sorgusu %1 parametre alıyor; ana verisi (master) "
                                    "belirtilmemiş.")
                         .arg(query.name);
            return false;
        }
        if (!query.master.isEmpty()) {
            source->master = indexOf(query.master);
            if (source->master < 0) {
                *error = QStringLiteral("Rapor sorgusu %1: ana veri %2 bulunamadı.")
                             .arg(query.name, query.master);
                return false;
            }
        }
        add(std::move(source));
    }
    return true;
}

QStringList SplitFieldList(const QString &text)
{
    return fieldList(text);
}
