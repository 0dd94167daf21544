/*
 * TDDSet composes a SELECT or takes one as given, reads its rows in growing blocks through a
 * reader, and maps them to fields. Opening runs beforeOpen and falls back to FSDM->DB when no
 * connection is set. It then composes the statement (prepareOpen, currentComposition) and picks a
 * reader (startReading): a keyset reader when key and order can be read from a plain table, else a
 * cursor reader. Last it binds fields to result columns (bindFields). Later rows come through
 * fetchBlock, fetchMore, fetchAll or drainReader, all via appendRows. The same composition also
 * drives record counts, aggregates and single-row refresh.
 */
#include "core/dataset/DDSet.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/dataset/DDSetInternal.h"
#include "core/dataset/DataSetReader.h"
#include "core/dataset/TableCatalogue.h"
#include "core/db/Statements.h"
#include "core/db/VorlindDB.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

using namespace DDSetDetail;

namespace {

// The columns of an eColumns text that is a plain list of names; nullopt for anything else.
std::optional<QStringList> plainColumnList(const QString &columns)
{
    // Each comma part must be one optionally bracketed ASCII name: "ID, [Name]" gives ID, NAME,
    // while "COUNT(*)" or "A AS B" gives nullopt.
    static const QRegularExpression name(
        QStringLiteral("^\\s*\\[?([A-Za-z_][A-Za-z0-9_]*)\\]?\\s*$"));
    QStringList out;
    for (const QString &part : columns.split(QLatin1Char(','))) {
        const QRegularExpressionMatch match = name.match(part);
        if (!match.hasMatch())
            return std::nullopt;
        out.append(match.captured(1).toUpper());
    }
    return out;
}

} // namespace

// What an opening runs: the composed parts (with parameters bound) or a fixed text.
struct TDDSet::Composition
{
    // False for a fixed command text, in which case only sql and binds are filled.
    bool composed = false;
    SelectSpec unboundParts; // as composed, with named parameters
    SelectSpec parts;        // parameters replaced by "?"
    // The binds of columns, from and conditions, appended in that order.
    QVariantList specBinds;
    QString sql;
    QVariantList binds;
};

TDDSet::TDDSet(QObject *parent)
    : QObject(parent)
{
}

TDDSet::~TDDSet()
{
    unlinkFromMaster();
    stopReader();
}

void TDDSet::setConnection(TVorlindDB *db)
{
    // Setting the same connection does nothing; a different one closes the set first, so rows read
    // from the old connection never stay.
    if (db == m_db)
        return;
    close();
    m_db = db;
}

void TDDSet::setCommandText(const QString &sql, const QVariantList &binds)
{
    m_commandText = sql;
    m_commandBinds = binds;
    // A new text drops the kept composition, so the text runs as given instead of being
    // recomposed.
    m_keptSpec.reset();
}

void TDDSet::setParam(const QString &name, const QVariant &value)
{
    // Names are stored upper-case, so "Kod" and "KOD" are one parameter.
    m_params.insert(name.toUpper(), value);
}

QVariant TDDSet::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

SelectSpec TDDSet::buildSpec() const
{
    SelectSpec parts;
    parts.distinct = eDistinct;
    // An empty eTop means no limit (-1); prepareOpen checks the text with IsRowLimitText before a
    // composed opening.
    parts.top = eTop.isEmpty() ? -1 : eTop.toInt();
    parts.columns = eColumns;
    parts.from = FromPart(eTableName);
    // Each filter joins the conditions unless its option flag turns it off; the master link is
    // added whenever a master is set.
    if (!eFilterOptions.testFlag(foNotUseFilter))
        AppendCondition(parts.conditions, eFilter);
    if (!eFilterOptions.testFlag(foNotUseUserFilter))
        AppendCondition(parts.conditions, eFilterUser);
    if (!eFilterOptions.testFlag(foNotUseSubeFilter))
        AppendCondition(parts.conditions, eFilterSube);
    if (m_master)
        AppendCondition(parts.conditions,
                        bracketName(m_detailField) + QLatin1String(" = :") + masterLinkParam());
    parts.order = eOrder;
    return parts;
}

QString TDDSet::composeSelect(const SqlDialect &dialect) const
{
    return ComposeSelect(dialect, buildSpec());
}

TField *TDDSet::addField(const QString &name, FieldKind kind, int size)
{
    // A declared field with the same name is returned rather than added twice; if the field found
    // is not declared, a new declared field is added.
    if (TField *existing = findField(name); existing && existing->isDeclared())
        return existing;
    m_allFields.push_back(std::unique_ptr<TField>(new TField(this, name, kind, size, true)));
    return m_allFields.back().get();
}

TField *TDDSet::addCalculatedField(const QString &name, FieldKind kind)
{
    for (const auto &f : m_allFields) {
        // Calculated fields are matched by upper-case name, and only among other calculated
        // fields.
        if (f->isCalculated() && f->name() == name.toUpper())
            return f.get();
    }
    m_allFields.push_back(std::unique_ptr<TField>(new TField(this, name, kind, 0, false)));
    m_allFields.back()->m_calculated = true;
    return m_allFields.back().get();
}

QList<TField *> TDDSet::declaredFields() const
{
    QList<TField *> fields;
    for (const auto &f : m_allFields) {
        if (f->isDeclared())
            fields.append(f.get());
    }
    return fields;
}

void TDDSet::setKeyFields(const QStringList &fields)
{
    m_keyFields.clear();
    for (const QString &f : fields)
        m_keyFields.append(f.toUpper());
}

QStringList TDDSet::keyFields() const
{
    // Keys are chosen in this order: fields set here, then the table's primary key read at
    // opening, then the first bound field.
    if (!m_keyFields.isEmpty())
        return m_keyFields;
    if (!m_tableKey.isEmpty())
        return m_tableKey;
    if (!m_fields.empty())
        return {m_fields.front()->name()};
    return {};
}

// Opening ---------------------------------------------------------------------------------

bool TDDSet::open()
{
    // An open set returns at once, without running beforeOpen again.
    if (isActive())
        return true;
    m_lastError = {};
    m_cutShort = false;
    try {
        // beforeOpen can cancel the opening by throwing EAbort; other exceptions pass on to the
        // caller.
        beforeOpen.run(*this);
    } catch (const EAbort &) {
        return false;
    }
    if (!m_db) {
        // Without a connection of its own the set uses FSDM->DB; with neither, it shows a message
        // with its name and records a lost-connection failure.
        if (!FSDM || !FSDM->DB) {
            Prompts().showPlain(QStringLiteral("FSDM.DB bulunamadı: ") + objectName());
            setFailure(SqlErrorKind::LostConnection, QStringLiteral("Bağlantı yok"));
            return false;
        }
        m_db = FSDM->DB;
    }
    emit aboutToReset();
    Composition composition;
    // The three steps run in order and stop at the first failure, which leaves its text in
    // m_lastError.
    if (!prepareOpen(&composition) || !startReading(composition) || !bindFields()) {
        stopReader();
        m_rows.clear();
        // A failed opening keeps no composed text, so that corrected properties take effect.
        if (composition.composed && !eNotClrCT) {
            m_commandText.clear();
            m_keptSpec.reset();
        }
        // resetDone also follows aboutToReset on failure, so views see a complete reset that ends
        // with no rows.
        emit resetDone();
        return false;
    }
    // Calculated columns are filled before resetDone, so views never see them empty.
    calculateRows(m_rows);
    ++m_openings;
    m_openedSql = composition.sql;
    m_openedBinds = composition.binds;
    m_state = State::Browse;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_modified = false;
    // The next block is twice the first, capped by maxBlockRows: with firstBlockRows 50 and
    // maxBlockRows 500 it is 100; a first block of 0 or less counts as 1.
    m_nextBlock = qMin(qMax(firstBlockRows, 1) * 2, maxBlockRows);
    emit resetDone();
    afterOpen.run(*this);
    scrolled();
    return true;
}

bool TDDSet::prepareOpen(Composition *composition)
{
    if (m_master) {
        // The master's value is read now and stored both as the linked value and as the link
        // parameter, so the statement filters on it.
        m_linkedValue = masterValue();
        m_params.insert(masterLinkParam(), m_linkedValue);
    }
    // The row limit is checked only when the statement will be composed: when there is no command
    // text, or a kept composition.
    if ((m_commandText.isEmpty() || m_keptSpec) && !eTop.isEmpty() && !IsRowLimitText(eTop)) {
        setFailure(SqlErrorKind::Other,
                   QStringLiteral("Satır sınırı (eTop) yalnız rakamlardan oluşmalı: ") + eTop);
        return false;
    }
    *composition = currentComposition(m_db->dialect(), false);
    // The first composition is kept: its text becomes the command text and its spec is stored.
    // Later openings reuse it until setCommandText, or a close without eNotClrCT, clears it.
    if (composition->composed && !m_keptSpec) {
        // An empty FROM part only shows the set's name; the opening still goes on.
        if (composition->parts.from.isEmpty())
            Prompts().showPlain(objectName());
        m_commandText = ComposeSelect(m_db->dialect(), composition->unboundParts);
        m_commandBinds.clear();
        m_keptSpec = std::make_unique<SelectSpec>(composition->unboundParts);
    }
    return true;
}

TDDSet::Composition TDDSet::currentComposition(const SqlDialect &dialect, bool fresh) const
{
    // A copy, so the link value is added without changing the stored parameters.
    QHash<QString, QVariant> params = m_params;
    if (m_master)
        params.insert(masterLinkParam(), masterValue());
    Composition composition;
    const bool fixedText = !m_commandText.isEmpty() && !m_keptSpec;
    // A fixed text is used as is, unless fresh asks for what would run now and recomposing is
    // possible (eNotClrCT off and a table name set). selectChanged relies on that case.
    if (fixedText && !(fresh && !eNotClrCT && !eTableName.isEmpty())) {
        const BoundText bound = BindParameters(m_commandText, m_commandBinds, params);
        composition.sql = bound.sql;
        composition.binds = bound.binds;
        return composition;
    }
    composition.composed = true;
    // fresh builds the spec from the current properties; otherwise the kept spec is reused.
    composition.unboundParts = m_keptSpec && !fresh ? *m_keptSpec : buildSpec();
    composition.parts = composition.unboundParts;
    // Only columns, from and conditions get their parameters bound; the order part is used as
    // composed.
    for (QString *part :
         {&composition.parts.columns, &composition.parts.from, &composition.parts.conditions}) {
        const BoundText bound = BindParameters(*part, {}, params);
        *part = bound.sql;
        composition.specBinds.append(bound.binds);
    }
    composition.sql = ComposeSelect(dialect, composition.parts);
    composition.binds = composition.specBinds;
    return composition;
}

bool TDDSet::selectChanged() const
{
    if (!isActive() || !m_db)
        return true;
    const Composition now = currentComposition(m_db->dialect(), true);
    // Changed means the text or the binds differ from what the current opening ran; an inactive
    // set always counts as changed.
    return now.sql != m_openedSql || now.binds != m_openedBinds;
}

namespace {

const QString kUserFilterPrefix = QStringLiteral("DDSET_FU");
const QString kBranchFilterPrefix = QStringLiteral("DDSET_FS");

} // namespace

bool TDDSet::setBoundFilter(QString *property, const QString &prefix, const QString &condition,
                            const QVariantList &binds)
{
    QHash<QString, QVariant> named;
    // Positional binds become named parameters with this prefix; the previous parameters with the
    // prefix are taken out of m_params before the new ones go in.
    const QString text = NamePositionalParameters(condition, prefix, binds, &named);
    QHash<QString, QVariant> before;
    for (auto it = m_params.begin(); it != m_params.end();) {
        if (it.key().startsWith(prefix)) {
            before.insert(it.key(), it.value());
            it = m_params.erase(it);
        } else {
            ++it;
        }
    }
    // True only when the text or a value changed, so a caller can reopen just then.
    const bool changed = text != *property || named != before;
    *property = text;
    m_params.insert(named);
    return changed;
}

bool TDDSet::setFilterUser(const QString &condition, const QVariantList &binds)
{
    return setBoundFilter(&eFilterUser, kUserFilterPrefix, condition, binds);
}

bool TDDSet::setFilterSube(const QString &condition, const QVariantList &binds)
{
    return setBoundFilter(&eFilterSube, kBranchFilterPrefix, condition, binds);
}

bool TDDSet::startReading(const Composition &composition)
{
    StatementOptions options;
    options.timeoutSeconds = commandTimeout;
    m_tableKey.clear();
    m_postedKeys.clear();
    // The table behind the statement is looked up only for a plain identifier; otherwise info
    // stays empty, with no primary key and no text columns.
    const QString table = stripBrackets(TableNameFind());
    TableInfo info;
    if (SqlDialect::isPlainIdentifier(table))
        info = ReadTableInfo(*m_db, table);
    m_tableKey = info.primaryKey;
    m_openedTable = std::make_shared<const TableInfo>(info);

    std::unique_ptr<DataSetReader> reader;
    // A keyset reader needs a composed FROM that is exactly eTableName, an existing table, and a
    // key, order and selected columns that can all be read as plain names.
    if (composition.composed && info.exists() && SqlDialect::isPlainIdentifier(eTableName)
        && composition.parts.from == FromPart(eTableName)) {
        const QStringList key = m_keyFields.isEmpty() ? info.primaryKey : m_keyFields;
        const std::optional<QList<OrderTerm>> order = ParseOrderList(composition.parts.order);
        const std::optional<QStringList> selected
            = composition.parts.columns.isEmpty() ? std::optional<QStringList>(info.columns)
                                                  : plainColumnList(composition.parts.columns);
        if (!key.isEmpty() && order && selected) {
            QList<OrderTerm> terms = *order;
            for (OrderTerm &term : terms) {
                // Key columns are marked non-null, and text columns are marked for Turkish
                // ordering.
                term.notNull = key.contains(term.column);
                term.turkish = info.textColumns.contains(term.column);
            }
            // Key columns not yet in the order are appended to it, so the order becomes unique: an
            // order on NAME with key ID gives NAME, ID.
            for (const QString &column : key) {
                const bool ordered
                    = std::any_of(terms.cbegin(), terms.cend(),
                                  [&](const OrderTerm &t) { return t.column == column; });
                if (!ordered)
                    terms.append({column, false, true});
            }
            // If any order column is not among the selected ones, the cursor reader is used
            // instead.
            const bool allSelected
                = std::all_of(terms.cbegin(), terms.cend(),
                              [&](const OrderTerm &t) { return selected->contains(t.column); });
            if (allSelected)
                reader = CreateKeysetReader(*m_db, composition.parts, composition.specBinds, terms,
                                            options);
        }
    }
    if (!reader) {
        QString sql = composition.sql;
        // For a composed statement the cursor reader gets its order rewritten for the table's text
        // columns; a fixed text runs unchanged.
        if (composition.composed && !info.textColumns.isEmpty()) {
            SelectSpec parts = composition.parts;
            parts.order = TurkishOrderList(m_db->dialect(), parts.order, info.textColumns);
            sql = ComposeSelect(m_db->dialect(), parts);
        }
        reader = CreateCursorReader(*m_db, sql, composition.binds, options,
                                    [this](bool keepReading) { drainReader(keepReading); });
    }
    reader->setSpareColumns(
        static_cast<int>(std::count_if(m_allFields.cbegin(), m_allFields.cend(),
                                       [](const auto &f) { return f->isCalculated(); })));
    QList<QVariantList> rows;
    SqlFailure failure;
    // The first block is read at start, and at least one row is asked for even when firstBlockRows
    // is 0 or less.
    if (!reader->start(qMax(firstBlockRows, 1), rows, &failure)) {
        setFailure(failure.kind, failureText(failure));
        return false;
    }
    // Reader and rows are stored only on success; after a failure open stops the reader and clears
    // the rows.
    m_reader = std::move(reader);
    m_rows = std::move(rows);
    return true;
}

bool TDDSet::bindFields()
{
    const QList<ReaderColumn> &columns = m_reader->columns();
    const TableInfo &info = *m_openedTable;
    auto columnOf = [&](const QString &name) {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).name == name)
                return i;
        }
        return -1;
    };
    // Every field is unbound first; a field that stays at -1 takes no part in this opening.
    for (const auto &f : m_allFields)
        f->m_index = -1;
    m_fields.clear();
    m_resultColumns.clear();
    m_remapRows = false;
    const bool declared = std::any_of(m_allFields.cbegin(), m_allFields.cend(),
                                      [](const auto &f) { return f->isDeclared(); });
    // With declared fields, each must match a result column by exact name; otherwise all bindings
    // are undone and the opening fails. Rows are then cut to the declared fields in declaration
    // order, e.g. result columns A, B, C with declared C, A give rows C, A.
    if (declared) {
        for (const auto &f : m_allFields) {
            if (!f->isDeclared())
                continue;
            const int column = columnOf(f->name());
            if (column < 0) {
                for (const auto &g : m_allFields)
                    g->m_index = -1;
                m_fields.clear();
                setFailure(SqlErrorKind::Other,
                           QStringLiteral("%1: Alan bulunamadı: %2").arg(objectName(), f->name()));
                return false;
            }
            f->m_index = static_cast<int>(m_fields.size());
            m_fields.push_back(f.get());
            m_resultColumns.append(column);
        }
        // Rows hold the declared fields in their order.
        m_remapRows = true;
        remapRows(m_rows);
        bindCalculatedFields();
        return true;
    }
    for (int i = 0; i < columns.size(); ++i) {
        const ReaderColumn &column = columns.at(i);
        FieldKind kind = FieldKindOf(column.type);
        // Long text becomes a memo field, and an integer identity column becomes an autoinc field.
        if (kind == FieldKind::String && column.longText)
            kind = FieldKind::Memo;
        if (info.isIdentity(column.name)
            && (kind == FieldKind::Integer || kind == FieldKind::LargeInt))
            kind = FieldKind::AutoInc;
        TField *field = nullptr;
        for (const auto &f : m_allFields) {
            // An unbound, non-calculated field with the same name is reused rather than replaced;
            // only when none exists is a new one made.
            if (f->name() == column.name && f->m_index < 0 && !f->isCalculated()) {
                field = f.get();
                break;
            }
        }
        if (!field) {
            m_allFields.push_back(
                std::unique_ptr<TField>(new TField(this, column.name, kind, 0, false)));
            field = m_allFields.back().get();
        }
        field->m_kind = kind;
        field->m_index = i;
        m_fields.push_back(field);
        m_resultColumns.append(i);
    }
    bindCalculatedFields();
    return true;
}

void TDDSet::bindCalculatedFields()
{
    for (const auto &f : m_allFields) {
        if (!f->isCalculated())
            continue;
        // Calculated fields come after all result fields, so their index is their column in a row
        // once calculateRows has widened it.
        f->m_index = static_cast<int>(m_fields.size());
        m_fields.push_back(f.get());
    }
}

void TDDSet::close()
{
    if (!isActive())
        return;
    // EAbort from beforeClose leaves the set open and unchanged.
    try {
        beforeClose.run(*this);
    } catch (const EAbort &) {
        return;
    }
    stopReader();
    emit aboutToReset();
    m_rows.clear();
    m_editRow.clear();
    m_oldRow.clear();
    m_postedKeys.clear();
    m_pending.clear();
    m_current = -1;
    m_state = State::Inactive;
    m_eof = m_bof = true;
    m_modified = false;
    m_cutShort = false;
    emit resetDone();
    // Without eNotClrCT the given or composed text is dropped, so the next open composes again
    // from the properties.
    if (!eNotClrCT) {
        m_commandText.clear();
        m_commandBinds.clear();
        m_keptSpec.reset();
    }
    afterClose.run(*this);
}

bool TDDSet::CloseOpen()
{
    close();
    // close returns early on an inactive set without clearing the text, so the text is cleared
    // here for a filtered table set.
    if (!eFilter.isEmpty() && !eTableName.isEmpty() && !eNotClrCT) {
        m_commandText.clear();
        m_keptSpec.reset();
    }
    return open();
}

void TDDSet::stopReader()
{
    if (m_reader) {
        m_reader->stop();
        m_reader.reset();
    }
}

void TDDSet::setFailure(SqlErrorKind kind, const QString &text)
{
    // A failure is never stored with kind None; an unknown kind becomes Other.
    m_lastError = {kind == SqlErrorKind::None ? SqlErrorKind::Other : kind, text};
}

void TDDSet::cutShort(const SqlFailure &failure)
{
    setFailure(failure.kind, failureText(failure));
    // The error text is updated on every failure, but the signal goes out once per opening; open
    // and close reset m_cutShort.
    if (m_cutShort)
        return;
    m_cutShort = true;
    const QString cause = failure.kind == SqlErrorKind::LostConnection
                              ? QStringLiteral("veritabanı bağlantısı koptu")
                              : QStringLiteral("kayıtlar okunamadı");
    // The message carries the number of rows read before the failure.
    emit readingCutShort(
        QStringLiteral("Liste eksik: %1 (%2 kayıt okunabildi). Listeyi yeniden açınız.")
            .arg(cause)
            .arg(m_rows.size())
        + (failure.text.isEmpty() ? QString() : QStringLiteral(" : ") + failure.text));
}

// Rows ------------------------------------------------------------------------------------

void TDDSet::remapRows(QList<QVariantList> &rows) const
{
    // Only sets with declared fields remap their rows.
    if (!m_remapRows)
        return;
    for (QVariantList &row : rows) {
        QVariantList mapped;
        mapped.reserve(m_resultColumns.size());
        // m_resultColumns holds, for each declared field, its column in the result row.
        for (const int column : std::as_const(m_resultColumns))
            mapped.append(row.at(column));
        row = std::move(mapped);
    }
}

void TDDSet::calculateRows(QList<QVariantList> &rows)
{
    // Calculated columns are those beyond the result columns; each row is widened by that many,
    // and onCalcFields, when set, fills them row by row.
    const qsizetype calculated = fieldCount() - m_resultColumns.size();
    if (calculated <= 0)
        return;
    for (QVariantList &row : rows) {
        row.resize(row.size() + calculated);
        if (onCalcFields)
            onCalcFields(*this, row);
    }
}

void TDDSet::appendRows(QList<QVariantList> &rows)
{
    remapRows(rows);
    // A row posted during this opening can come in again from the reader; each such row is dropped
    // once and its key is forgotten.
    if (!m_postedKeys.isEmpty()) {
        rows.removeIf(
            [this](const QVariantList &row) { return m_postedKeys.remove(keyText(row)); });
    }
    if (rows.isEmpty())
        return;
    calculateRows(rows);
    // While a save runs, new rows are also kept in m_readInSave.
    if (m_saves > 0)
        m_readInSave.append(rows);
    const int first = static_cast<int>(m_rows.size());
    // Views get the index range before the rows are added: with 10 rows held and 5 coming, the
    // range is 10 to 14.
    emit rowsAboutToBeAppended(first, first + static_cast<int>(rows.size()) - 1);
    m_rows.append(std::move(rows));
    emit rowsAppended();
}

bool TDDSet::canFetchMore() const
{
    return isActive() && m_reader && !m_reader->atEnd();
}

bool TDDSet::fetchBlock(int rows)
{
    if (!canFetchMore())
        return false;
    QList<QVariantList> block;
    SqlFailure failure;
    const bool ok = m_reader->fetch(rows, block, &failure);
    const qsizetype before = m_rows.size();
    appendRows(block);
    // Rows read before a failure are still added, and then the set is marked cut short.
    if (!ok)
        cutShort(failure);
    // Each block doubles the next block size, capped by maxBlockRows (at least 1): with a cap of
    // 500 the size goes 100, 200, 400, 500.
    m_nextBlock = qMin(m_nextBlock * 2, qMax(maxBlockRows, 1));
    return m_rows.size() > before;
}

int TDDSet::fetchMore(int rows)
{
    const qsizetype before = m_rows.size();
    int left = rows;
    // A block can return fewer rows than asked for, because posted rows are dropped, so the loop
    // asks again for the rest. A block with no rows and an error ends the loop.
    while (left > 0 && canFetchMore()) {
        const qsizetype had = m_rows.size();
        fetchBlock(left);
        left -= static_cast<int>(m_rows.size() - had);
        if (m_rows.size() == had && m_lastError.failed())
            break;
    }
    return static_cast<int>(m_rows.size() - before);
}

void TDDSet::fetchAll()
{
    // The rest in one read: a block reader runs one query for it, not one per block.
    while (canFetchMore()) {
        const qsizetype had = m_rows.size();
        fetchBlock(INT_MAX);
        if (m_rows.size() == had && m_lastError.failed())
            break;
    }
}

void TDDSet::drainReader(bool keepReading)
{
    if (!m_reader)
        return;
    if (!keepReading) {
        // The connection closes: the rows not read yet are lost to this opening.
        const bool complete = m_reader->atEnd();
        m_reader->stop();
        if (!complete)
            cutShort({SqlErrorKind::LostConnection, QString()});
        return;
    }
    QList<QVariantList> rows;
    SqlFailure failure;
    // Otherwise the rest is read in one go before the connection goes.
    const bool ok = m_reader->fetch(INT_MAX, rows, &failure);
    appendRows(rows);
    if (!ok)
        cutShort(failure);
}

QVariant TDDSet::rowValue(int row, int column) const
{
    // The current row in edit or insert state is read from the edit buffer, so views show unsaved
    // values; a row outside the list gives an invalid value.
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert))
        return m_editRow.value(column);
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(column);
}

std::optional<RecordCountStatement> TDDSet::recordCountStatement()
{
    Composition composition;
    // The count comes from the current composition without reopening the set.
    if (!isActive() || !prepareOpen(&composition))
        return std::nullopt;
    RecordCountStatement statement;
    if (composition.composed) {
        statement.sql = CountSelect(m_db->dialect(), composition.parts);
        // The limit is carried along so that RunRecordCount can cap the count.
        statement.top = composition.parts.top;
    } else {
        // A fixed text is counted as a subquery.
        statement.sql = QLatin1String("SELECT COUNT(*) FROM (") + composition.sql
                        + QLatin1String(") DDSET_COUNT");
    }
    statement.binds = composition.binds;
    return statement;
}

int RunRecordCount(TVorlindDB &db, const RecordCountStatement &statement,
                   const StatementOptions &options)
{
    SqlQuery query(db);
    if (!query.exec(statement.sql, statement.binds, options) || !query.next())
        return -1;
    const int count = query.value(0).toInt();
    query.finish();
    // A row limit caps the count: 2500 rows with a top of 1000 give 1000. A failed or empty query
    // gives -1.
    return statement.top >= 0 ? qMin(count, statement.top) : count;
}

int TDDSet::serverRecordCount()
{
    if (!isActive())
        return -1;
    // Once the reader is at its end, the rows held are the full count and no query runs.
    if (!canFetchMore())
        return static_cast<int>(m_rows.size());
    const std::optional<RecordCountStatement> statement = recordCountStatement();
    return statement ? RunRecordCount(*m_db, *statement) : -1;
}

bool TDDSet::serverAggregates(const QList<AggregateTerm> &terms, QVariantList *values)
{
    values->clear();
    if (!isActive() || terms.isEmpty())
        return false;
    QStringList expressions;
    for (const AggregateTerm &term : terms) {
        // Only plain identifiers can be aggregated; anything else fails before any statement runs.
        if (!SqlDialect::isPlainIdentifier(term.field))
            return false;
        expressions.append(
            (term.kind == Aggregate::Sum ? QLatin1String("SUM(") : QLatin1String("COUNT("))
            + bracketName(term.field.toUpper()) + QLatin1Char(')'));
    }
    Composition composition;
    if (!prepareOpen(&composition))
        return false;
    const QString list = expressions.join(QLatin1String(", "));
    QString sql;
    // Without a limit or DISTINCT the aggregates run directly on FROM and WHERE; otherwise they
    // run over the statement as a subquery, so the limit and distinct rows still apply.
    if (composition.composed && composition.parts.top < 0 && !composition.parts.distinct) {
        sql = QLatin1String("SELECT ") + list + QLatin1String(" FROM ") + composition.parts.from;
        if (!composition.parts.conditions.trimmed().isEmpty())
            sql += QLatin1String(" WHERE (") + composition.parts.conditions + QLatin1Char(')');
    } else {
        QString inner = composition.sql;
        // Without a limit the order is dropped from the subquery, since it cannot change the sums
        // or counts.
        if (composition.composed && composition.parts.top < 0) {
            SelectSpec unordered = composition.parts;
            unordered.order.clear();
            inner = ComposeSelect(m_db->dialect(), unordered);
        }
        sql = QLatin1String("SELECT ") + list + QLatin1String(" FROM (") + inner
              + QLatin1String(") DDSET_AGGREGATE");
    }
    SqlQuery query(*m_db);
    if (!query.exec(sql, composition.binds) || !query.next()) {
        setFailure(query.failure().kind, failureText(query.failure()));
        return false;
    }
    for (int i = 0; i < terms.size(); ++i)
        values->append(query.value(i));
    query.finish();
    return true;
}

bool TDDSet::RefreshRecord()
{
    // A refresh works only in browse state on a valid current row.
    if (m_state != State::Browse || m_current < 0 || m_current >= m_rows.size() || !m_db)
        return false;
    const QList<int> keys = keyColumns();
    if (keys.isEmpty())
        return false;
    Composition composition;
    if (!prepareOpen(&composition))
        return false;
    const QVariantList &row = m_rows.at(m_current);
    QStringList where;
    QVariantList keyBinds;
    for (const int k : keys) {
        // A null key value is matched with IS NULL, which takes no bind.
        if (row.at(k).isNull()) {
            where.append(bracketName(field(k)->name()) + QLatin1String(" IS NULL"));
        } else {
            where.append(bracketName(field(k)->name()) + QLatin1String(" = ?"));
            keyBinds.append(row.at(k));
        }
    }
    QString sql;
    QVariantList binds;
    if (composition.composed) {
        SelectSpec parts = composition.parts;
        // The key conditions join the composed filter; order and limit are dropped, so the row is
        // found even if it lies beyond the limit.
        AppendCondition(parts.conditions, where.join(QLatin1String(" AND ")));
        parts.order.clear();
        parts.top = -1;
        sql = ComposeSelect(m_db->dialect(), parts);
        // The key binds come after the spec binds, because the key conditions are appended last.
        binds = composition.specBinds + keyBinds;
    } else {
        sql = QLatin1String("SELECT * FROM (") + composition.sql
              + QLatin1String(") DDSET_ROW WHERE ") + where.join(QLatin1String(" AND "));
        binds = composition.binds + keyBinds;
    }
    SqlQuery query(*m_db);
    if (!query.exec(sql, binds)) {
        setFailure(query.failure().kind, failureText(query.failure()));
        return false;
    }
    // No matching row, for example one deleted meanwhile, returns false without recording a
    // failure.
    if (!query.next()) {
        query.finish();
        return false;
    }
    QList<QVariantList> fresh{QVariantList()};
    for (int c = 0; c < query.columnCount(); ++c)
        fresh.first().append(query.value(c));
    query.finish();
    // The fresh row is cut to the declared fields, the same way opened rows are.
    remapRows(fresh);
    // Calculated values belong to the row's place in the reading order: they are kept.
    const QVariantList &before = m_rows.at(m_current);
    // Calculated values are copied from the old row rather than recalculated.
    for (qsizetype c = fresh.first().size(); c < fieldCount() && c < before.size(); ++c)
        fresh.first().append(before.at(c));
    // If the column count does not match, the row is left untouched.
    if (fresh.first().size() != fieldCount())
        return false;
    m_rows[m_current] = fresh.first();
    emit rowChanged(m_current);
    return true;
}
