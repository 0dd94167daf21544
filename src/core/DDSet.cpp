/*
 * Implements TDDSet, an in-memory data set over one SELECT. It composes or binds the query text,
 * reads rows in growing blocks through a DataSetReader, and keeps a current row in Browse, Edit or
 * Insert state. Opening runs prepareOpen, startReading and bindFields in that order. Edits go into
 * m_editRow, with m_oldRow as the before image. post writes an INSERT or UPDATE and its audit row
 * in one transaction. A detail set follows a master set through hooks on the master's afterScroll,
 * afterPost and afterClose.
 */
#include "core/DDSet.h"

#include "core/Audit.h"
#include "core/Counters.h"
#include "core/DataSetReader.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Statements.h"
#include "core/TableCatalogue.h"
#include "core/Translate.h"
#include "core/VorlindDB.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// The named parameter that carries the master's link value into the detail's WHERE text.
const QString kMasterLinkParam = QStringLiteral("DDSET_MASTER_LINK");
const QString kBranchField = QStringLiteral("SUBEID");

QString bracketName(const QString &name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

// The columns of an eColumns text that is a plain list of names; nullopt for anything else.
std::optional<QStringList> plainColumnList(const QString &columns)
{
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

QString stripBrackets(const QString &name)
{
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        return name.mid(1, name.size() - 2);
    return name;
}

// The failure texts the user reads; the driver's text follows the explanation.
QString failureText(const SqlFailure &failure)
{
    // Known failure kinds get a Turkish explanation in front of the driver's text; other kinds
    // show the driver's text alone.
    switch (failure.kind) {
    case SqlErrorKind::PrimaryKey:
        return QStringLiteral("Aynı anahtarla kayıtlı bir kayıt zaten var. ") + failure.text;
    case SqlErrorKind::ForeignKey:
        return QStringLiteral("Kayıt bağlı olduğu ya da ona bağlı kayıtlar yüzünden yazılamadı. ")
               + failure.text;
    case SqlErrorKind::MissingObject:
        return QStringLiteral("Tablo ya da alan bulunamadı. ") + failure.text;
    default:
        return failure.text;
    }
}

} // namespace

// What an opening runs: the composed spec (with parameters bound) or a fixed text.
struct TDDSet::Composition
{
    // True when the text came from a SelectSpec; only then can the keyset reader use spec and
    // specBinds.
    bool composed = false;
    SelectSpec spec; // parameters replaced by "?"
    QVariantList specBinds;
    // The full text and binds that a cursor reader runs.
    QString sql;
    QVariantList binds;
};

// SQL Server gets fixed type names and has no LargeInt case, so that kind gives an empty text
// there. Other backends take the dialect's column types. An empty result makes AlterTable skip the
// field with a message.
QString AlterColumnType(const SqlDialect &dialect, FieldKind kind, int size)
{
    if (dialect.backend() == DatabaseBackend::SqlServer) {
        switch (kind) {
        case FieldKind::String:
            return QStringLiteral("NVarChar (%1)").arg(size);
        case FieldKind::Memo:
            return QStringLiteral("NText");
        case FieldKind::Blob:
            return QStringLiteral("IMAGE");
        case FieldKind::SmallInt:
            return QStringLiteral("SMALLINT");
        case FieldKind::Integer:
            return QStringLiteral("INTEGER");
        case FieldKind::Float:
        case FieldKind::Money:
            return QStringLiteral("FLOAT");
        case FieldKind::DateTime:
            return QStringLiteral("DATETIME");
        case FieldKind::Boolean:
            return QStringLiteral("BIT");
        default:
            return {};
        }
    }
    switch (kind) {
    case FieldKind::String:
        return dialect.columnType(ColumnType::Text, size);
    case FieldKind::Memo:
        return dialect.columnType(ColumnType::Memo);
    case FieldKind::Blob:
        return dialect.columnType(ColumnType::Blob);
    case FieldKind::SmallInt:
        return dialect.columnType(ColumnType::SmallInt);
    case FieldKind::Integer:
        return dialect.columnType(ColumnType::Integer);
    case FieldKind::LargeInt:
        return dialect.columnType(ColumnType::BigInt);
    case FieldKind::Float:
        return dialect.columnType(ColumnType::Float);
    case FieldKind::Money:
        return dialect.columnType(ColumnType::Money);
    case FieldKind::DateTime:
        return dialect.columnType(ColumnType::DateTime);
    case FieldKind::Boolean:
        return dialect.columnType(ColumnType::Bit);
    default:
        return {};
    }
}

TDDSet::TDDSet(QObject *parent)
    : QObject(parent)
{}

TDDSet::~TDDSet()
{
    // Unhooking first removes this set's callbacks from the master's hook lists, so the master no
    // longer calls into it.
    unlinkFromMaster();
    stopReader();
}

void TDDSet::setConnection(TVorlindDB *db)
{
    if (db == m_db)
        return;
    // Switching to another connection closes the set first; setting the same connection does
    // nothing.
    close();
    m_db = db;
}

void TDDSet::setCommandText(const QString &sql, const QVariantList &binds)
{
    m_commandText = sql;
    m_commandBinds = binds;
    // Dropping the kept spec makes the next open bind this text instead of reusing an earlier
    // composed spec.
    m_keptSpec.reset();
}

void TDDSet::setParam(const QString &name, const QVariant &value)
{
    // Parameter names are upper-cased on both set and get, so lookups ignore case.
    m_params.insert(name.toUpper(), value);
}

QVariant TDDSet::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

// Builds the same spec as prepareOpen from the current properties without changing any state or
// binding parameters; the digits check on eTop is not made here.
QString TDDSet::composeSelect(const SqlDialect &dialect) const
{
    SelectSpec spec;
    spec.distinct = eDistinct;
    // An empty eTop means no row limit, stored as -1.
    spec.top = eTop.isEmpty() ? -1 : eTop.toInt();
    spec.columns = eColumns;
    spec.from = FromPart(eTableName);
    if (!eFilterOptions.testFlag(foNotUseFilter))
        AppendCondition(spec.conditions, eFilter);
    if (!eFilterOptions.testFlag(foNotUseUserFilter))
        AppendCondition(spec.conditions, eFilterUser);
    if (!eFilterOptions.testFlag(foNotUseSubeFilter))
        AppendCondition(spec.conditions, eFilterSube);
    if (m_master)
        AppendCondition(spec.conditions,
                        bracketName(m_detailField) + QLatin1String(" = :") + kMasterLinkParam);
    spec.order = eOrder;
    return ComposeSelect(dialect, spec);
}

TField *TDDSet::addField(const QString &name, FieldKind kind, int size)
{
    // An existing declared field of that name is returned unchanged. A field created from a result
    // column does not count, so a second, declared TField is added beside it.
    if (TField *existing = findField(name); existing && existing->isDeclared())
        return existing;
    m_allFields.push_back(std::unique_ptr<TField>(new TField(this, name, kind, size, true)));
    return m_allFields.back().get();
}

void TDDSet::setKeyFields(const QStringList &fields)
{
    m_keyFields.clear();
    for (const QString &f : fields)
        m_keyFields.append(f.toUpper());
}

// The key comes from the explicit key fields first, then from the primary key read at opening,
// then from the first field alone; with no fields it is empty.
QStringList TDDSet::keyFields() const
{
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
    // Opening an open set does nothing and returns true. beforeOpen can cancel with EAbort, and
    // the error is cleared first so m_lastError describes only this attempt.
    if (isActive())
        return true;
    m_lastError = {};
    try {
        beforeOpen.run(*this);
    } catch (const EAbort &) {
        return false;
    }
    // Without a connection the set takes FSDM->DB and keeps it.
    if (!m_db) {
        if (!FSDM || !FSDM->DB) {
            Prompts().showPlain(QStringLiteral("FSDM.DB bulunamadı: ") + objectName());
            setFailure(SqlErrorKind::LostConnection, QStringLiteral("Bağlantı yok"));
            return false;
        }
        m_db = FSDM->DB;
    }
    // aboutToReset and resetDone always come in pairs, on failure too, so views can rebuild.
    emit aboutToReset();
    Composition composition;
    // Each stage sets m_lastError when it fails; after any failure the reader is stopped and no
    // rows remain.
    if (!prepareOpen(&composition) || !startReading(composition) || !bindFields()) {
        stopReader();
        m_rows.clear();
        // A failed opening keeps no composed text, so that corrected properties take effect.
        if (composition.composed && !eNotClrCT) {
            m_commandText.clear();
            m_keptSpec.reset();
        }
        emit resetDone();
        return false;
    }
    m_state = State::Browse;
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    m_modified = false;
    // The second block is twice the first, capped by maxBlockRows; for example, firstBlockRows 50
    // and maxBlockRows 1000 give 100, and fetchBlock then doubles it up to 1000.
    m_nextBlock = qMin(qMax(firstBlockRows, 1) * 2, maxBlockRows);
    emit resetDone();
    afterOpen.run(*this);
    scrolled();
    return true;
}

bool TDDSet::prepareOpen(Composition *composition)
{
    if (m_master) {
        // The link value is read again at every opening and kept, so masterMoved can compare
        // against it.
        m_linkedValue = masterValue();
        m_params.insert(kMasterLinkParam, m_linkedValue);
    }
    const SqlDialect &dialect = m_db->dialect();
    SelectSpec spec;
    // A text given through setCommandText, with no kept spec, is bound and run as it is; composed
    // texts take the spec path below.
    if (!m_commandText.isEmpty() && !m_keptSpec) {
        const BoundText bound = BindParameters(m_commandText, m_commandBinds, m_params);
        composition->sql = bound.sql;
        composition->binds = bound.binds;
        return true;
    }
    // A spec kept from an earlier opening is reused, so property changes apply only once it is
    // dropped by close, a failed open, CloseOpen or setCommandText.
    if (m_keptSpec) {
        spec = *m_keptSpec;
    } else {
        if (!eTop.isEmpty() && !IsRowLimitText(eTop)) {
            setFailure(SqlErrorKind::Other,
                       QStringLiteral("Satır sınırı (eTop) yalnız rakamlardan oluşmalı: ") + eTop);
            return false;
        }
        spec.distinct = eDistinct;
        spec.top = eTop.isEmpty() ? -1 : eTop.toInt();
        spec.columns = eColumns;
        spec.from = FromPart(eTableName);
        // An empty FROM only shows the set's object name; opening goes on anyway.
        if (spec.from.isEmpty())
            Prompts().showPlain(objectName());
        if (!eFilterOptions.testFlag(foNotUseFilter))
            AppendCondition(spec.conditions, eFilter);
        if (!eFilterOptions.testFlag(foNotUseUserFilter))
            AppendCondition(spec.conditions, eFilterUser);
        if (!eFilterOptions.testFlag(foNotUseSubeFilter))
            AppendCondition(spec.conditions, eFilterSube);
        if (m_master)
            AppendCondition(spec.conditions,
                            bracketName(m_detailField) + QLatin1String(" = :") + kMasterLinkParam);
        spec.order = eOrder;
        // The composed text, with parameters still named, is stored with its spec. TableNameFind
        // reads it when eTableName is empty, and the next opening reuses the spec.
        m_commandText = ComposeSelect(dialect, spec);
        m_commandBinds.clear();
        m_keptSpec = std::make_unique<SelectSpec>(spec);
    }
    composition->composed = true;
    composition->spec = spec;
    // Parameters are bound part by part, columns first, then FROM, then conditions, and their
    // binds are appended to specBinds in that order; ORDER BY is not bound.
    for (QString *part : {&composition->spec.columns, &composition->spec.from,
                          &composition->spec.conditions}) {
        const BoundText bound = BindParameters(*part, {}, m_params);
        *part = bound.sql;
        composition->specBinds.append(bound.binds);
    }
    composition->sql = ComposeSelect(dialect, composition->spec);
    composition->binds = composition->specBinds;
    return true;
}

bool TDDSet::startReading(const Composition &composition)
{
    StatementOptions options;
    options.timeoutSeconds = commandTimeout;
    // The table key and the set of posted keys are rebuilt at every opening.
    m_tableKey.clear();
    m_postedKeys.clear();
    const QString table = stripBrackets(TableNameFind());
    TableInfo info;
    // Table info is read only for a plain identifier; for a join or subquery it stays empty, which
    // rules out the keyset reader.
    if (SqlDialect::isPlainIdentifier(table))
        info = ReadTableInfo(*m_db, table);
    m_tableKey = info.primaryKey;
    m_openedTable = std::make_shared<const TableInfo>(info);

    std::unique_ptr<DataSetReader> reader;
    // The keyset reader needs all of these: a composed spec whose FROM is exactly the plain
    // eTableName, an existing table, a non-empty key, an ORDER BY that parses, and a plain or
    // empty column list (empty meaning all table columns).
    if (composition.composed && info.exists() && SqlDialect::isPlainIdentifier(eTableName)
        && composition.spec.from == FromPart(eTableName)) {
        const QStringList key = m_keyFields.isEmpty() ? info.primaryKey : m_keyFields;
        const std::optional<QList<OrderTerm>> order = ParseOrderList(composition.spec.order);
        const std::optional<QStringList> selected = composition.spec.columns.isEmpty()
                                                        ? std::optional<QStringList>(info.columns)
                                                        : plainColumnList(composition.spec.columns);
        if (!key.isEmpty() && order && selected) {
            QList<OrderTerm> terms = *order;
            // Order columns that belong to the key are marked not-null, and key columns missing
            // from the order are appended, so the order is unique per row. For example, ORDER BY
            // AD over key ID becomes AD then ID.
            for (OrderTerm &term : terms)
                term.notNull = key.contains(term.column);
            for (const QString &column : key) {
                const bool ordered = std::any_of(terms.cbegin(), terms.cend(),
                                                 [&](const OrderTerm &t) { return t.column == column; });
                if (!ordered)
                    terms.append({column, false, true});
            }
            // Every ordering column must be among the selected columns; otherwise the cursor
            // reader is used.
            const bool allSelected = std::all_of(terms.cbegin(), terms.cend(), [&](const OrderTerm &t) {
                return selected->contains(t.column);
            });
            if (allSelected)
                reader = CreateKeysetReader(*m_db, composition.spec, composition.specBinds, terms,
                                            options);
        }
    }
    if (!reader) {
        // The cursor reader calls drainReader back when it must either stop or hand over all its
        // remaining rows at once.
        reader = CreateCursorReader(*m_db, composition.sql, composition.binds, options,
                                    [this](bool keepReading) { drainReader(keepReading); });
    }
    QList<QVariantList> rows;
    SqlFailure failure;
    // The first block asks for at least one row. Rows and reader are kept only if start succeeds.
    if (!reader->start(qMax(firstBlockRows, 1), rows, &failure)) {
        setFailure(failure.kind, failureText(failure));
        return false;
    }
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
    // Every field is unbound first; a field left unbound keeps index -1 and reads as empty.
    for (const auto &f : m_allFields)
        f->m_index = -1;
    m_fields.clear();
    m_resultColumns.clear();
    m_remapRows = false;
    const bool declared = std::any_of(m_allFields.cbegin(), m_allFields.cend(),
                                      [](const auto &f) { return f->isDeclared(); });
    // If any field was declared, only declared fields are exposed, in declaration order, and the
    // other result columns stay hidden.
    if (declared) {
        for (const auto &f : m_allFields) {
            if (!f->isDeclared())
                continue;
            const int column = columnOf(f->name());
            // A declared field missing from the result fails the whole opening and leaves every
            // field unbound.
            if (column < 0) {
                for (const auto &g : m_allFields)
                    g->m_index = -1;
                m_fields.clear();
                setFailure(SqlErrorKind::Other, QStringLiteral("%1: Alan bulunamadı: %2")
                                                    .arg(objectName(), f->name()));
                return false;
            }
            f->m_index = static_cast<int>(m_fields.size());
            m_fields.push_back(f.get());
            m_resultColumns.append(column);
        }
        // Rows hold the declared fields in their order.
        m_remapRows = true;
        // m_resultColumns gives each field position its result column, and remapRows reorders the
        // first block now and every later block in appendRows. For example, declared B, A over
        // result A, B, C gives [1, 0].
        remapRows(m_rows);
        return true;
    }
    // With no declared fields, every result column becomes a field in result order.
    for (int i = 0; i < columns.size(); ++i) {
        const ReaderColumn &column = columns.at(i);
        FieldKind kind = FieldKindOf(column.type);
        // Long strings become Memo, and integer identity columns become AutoInc.
        if (kind == FieldKind::String && column.longText)
            kind = FieldKind::Memo;
        if (info.isIdentity(column.name)
            && (kind == FieldKind::Integer || kind == FieldKind::LargeInt))
            kind = FieldKind::AutoInc;
        TField *field = nullptr;
        // An unbound field of the same name is reused, so TField pointers held from an earlier
        // opening point to the rebound field.
        for (const auto &f : m_allFields) {
            if (f->name() == column.name && f->m_index < 0) {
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
    return true;
}

// Closing a closed set does nothing, and beforeClose can keep the set open by throwing EAbort.
void TDDSet::close()
{
    if (!isActive())
        return;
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
    m_current = -1;
    m_state = State::Inactive;
    m_eof = m_bof = true;
    m_modified = false;
    emit resetDone();
    // Unless eNotClrCT is set, the composed text and spec are dropped, so the next open composes
    // again from the current properties.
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
    // This also drops the text when close returned early because the set was not open.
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
    // A failure is never recorded with kind None.
    m_lastError = {kind == SqlErrorKind::None ? SqlErrorKind::Other : kind, text};
}

// Rows ------------------------------------------------------------------------------------

void TDDSet::remapRows(QList<QVariantList> &rows) const
{
    // Only sets with declared fields remap; their rows keep only the declared columns, in
    // declaration order.
    if (!m_remapRows)
        return;
    for (QVariantList &row : rows) {
        QVariantList mapped;
        mapped.reserve(m_resultColumns.size());
        for (const int column : std::as_const(m_resultColumns))
            mapped.append(row.at(column));
        row = std::move(mapped);
    }
}

void TDDSet::appendRows(QList<QVariantList> &rows)
{
    remapRows(rows);
    // A row already written by post while unread rows were pending is dropped when its key arrives
    // in a block. Each remembered key is removed on its first match, so a later row with the same
    // key is kept.
    if (!m_postedKeys.isEmpty()) {
        rows.removeIf([this](const QVariantList &row) { return m_postedKeys.remove(keyText(row)); });
    }
    if (rows.isEmpty())
        return;
    const int first = static_cast<int>(m_rows.size());
    // The signalled range is inclusive; for example, 50 rows after 100 give 100 to 149.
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
    // Rows read before a failure are still appended. The block size doubles after every call, up
    // to maxBlockRows but never below 1.
    const bool ok = m_reader->fetch(rows, block, &failure);
    const qsizetype before = m_rows.size();
    appendRows(block);
    if (!ok)
        setFailure(failure.kind, failureText(failure));
    m_nextBlock = qMin(m_nextBlock * 2, qMax(maxBlockRows, 1));
    // True only if the set grew; a block made only of posted duplicates counts as nothing.
    return m_rows.size() > before;
}

int TDDSet::fetchMore(int rows)
{
    const qsizetype before = m_rows.size();
    int left = rows;
    // It loops because a block can add fewer rows than asked, when posted duplicates are removed.
    // It stops once a pass adds nothing while an error is set.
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
    while (canFetchMore()) {
        const qsizetype had = m_rows.size();
        fetchBlock(m_nextBlock);
        if (m_rows.size() == had && m_lastError.failed())
            break;
    }
}

void TDDSet::drainReader(bool keepReading)
{
    // Called from the cursor reader: false stops the reader, true moves every remaining row into
    // the set at once.
    if (!m_reader)
        return;
    if (!keepReading) {
        m_reader->stop();
        return;
    }
    QList<QVariantList> rows;
    SqlFailure failure;
    const bool ok = m_reader->fetch(INT_MAX, rows, &failure);
    appendRows(rows);
    if (!ok)
        setFailure(failure.kind, failureText(failure));
}

QVariant TDDSet::rowValue(int row, int column) const
{
    // In Edit or Insert the current row reads from the edit buffer. A row or column out of range
    // gives an invalid QVariant.
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert))
        return m_editRow.value(column);
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_rows.at(row).value(column);
}

// Fields ----------------------------------------------------------------------------------

TField *TDDSet::findField(const QString &name) const
{
    // Names are compared upper-cased. While the set is closed, declared fields are found too, so
    // they can be reached before opening.
    const QString upper = name.toUpper();
    for (TField *f : m_fields) {
        if (f->name() == upper)
            return f;
    }
    if (!isActive()) {
        for (const auto &f : m_allFields) {
            if (f->isDeclared() && f->name() == upper)
                return f.get();
        }
    }
    return nullptr;
}

TField *TDDSet::fieldByName(const QString &name) const
{
    if (TField *f = findField(name))
        return f;
    throw EException(QStringLiteral("%1: Alan bulunamadı: %2").arg(objectName(), name));
}

QVariant TDDSet::fieldValue(const TField &field) const
{
    // An inactive set, an unbound field or no current row gives an invalid value.
    if (!isActive() || field.m_index < 0 || m_current < 0)
        return {};
    return rowValue(m_current, field.m_index);
}

QVariant TDDSet::fieldOldValue(const TField &field) const
{
    if (!isActive() || field.m_index < 0 || m_current < 0)
        return {};
    // In Edit or Insert the old value is the before image; in Browse it is the stored row.
    if (m_state == State::Edit || m_state == State::Insert)
        return m_oldRow.value(field.m_index);
    return m_rows.at(m_current).value(field.m_index);
}

void TDDSet::setFieldValue(const TField &field, const QVariant &value)
{
    if (field.m_index < 0)
        throw EException(QStringLiteral("%1: Alan bulunamadı: %2").arg(objectName(), field.name()));
    if (m_state != State::Edit && m_state != State::Insert)
        throw EException(QStringLiteral("%1: Kayıt düzenleme ya da ekleme durumunda değil")
                             .arg(objectName()));
    QVariant converted;
    // The value is converted to the field's kind first. Any successful set, even to the same
    // value, marks the record modified and signals the row.
    if (!ConvertFieldValue(value, field.kind(), &converted))
        throw EException(QStringLiteral("Geçersiz değer; Alan: %1, Değer: %2")
                             .arg(field.name(), value.toString()));
    m_editRow[field.m_index] = converted;
    m_modified = true;
    emit rowChanged(m_current);
}

// Navigation ------------------------------------------------------------------------------

void TDDSet::scrolled()
{
    afterScroll.run(*this);
}

bool TDDSet::first()
{
    // Every move first leaves edit through checkBrowseMode, which posts a modified record or
    // cancels an untouched one; a failed post blocks the move.
    if (!isActive() || !checkBrowseMode())
        return false;
    beforeScroll.run(*this);
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.isEmpty();
    scrolled();
    return !m_rows.isEmpty();
}

bool TDDSet::next()
{
    if (!isActive() || !checkBrowseMode())
        return false;
    // At the end of the loaded rows the next block is read before EOF is decided; beforeScroll
    // runs only when a move really happens.
    if (m_current + 1 >= m_rows.size())
        fetchBlock(m_nextBlock);
    if (m_current + 1 >= m_rows.size()) {
        m_eof = true;
        return false;
    }
    beforeScroll.run(*this);
    ++m_current;
    m_bof = false;
    m_eof = false;
    scrolled();
    return true;
}

bool TDDSet::prior()
{
    if (!isActive() || !checkBrowseMode())
        return false;
    if (m_current <= 0) {
        m_bof = true;
        return false;
    }
    beforeScroll.run(*this);
    --m_current;
    m_bof = false;
    m_eof = false;
    scrolled();
    return true;
}

bool TDDSet::last()
{
    if (!isActive() || !checkBrowseMode())
        return false;
    // Reads every remaining row first, so last can be slow on large results.
    fetchAll();
    beforeScroll.run(*this);
    m_current = static_cast<int>(m_rows.size()) - 1;
    m_eof = true;
    m_bof = m_rows.isEmpty();
    scrolled();
    return !m_rows.isEmpty();
}

bool TDDSet::setCurrentRow(int row)
{
    if (!isActive() || row < 0)
        return false;
    // Asking for the current row returns true without leaving edit.
    if (row == m_current)
        return true;
    if (!checkBrowseMode())
        return false;
    // Blocks are read until the row is loaded, each big enough to reach it. For example, row 500
    // with 120 rows loaded and a next block of 200 asks for 381.
    while (row >= m_rows.size() && canFetchMore()) {
        if (!fetchBlock(qMax(m_nextBlock, row + 1 - static_cast<int>(m_rows.size()))))
            break;
    }
    if (row >= m_rows.size())
        return false;
    beforeScroll.run(*this);
    m_current = row;
    m_bof = m_eof = false;
    scrolled();
    return true;
}

int TDDSet::recordCount()
{
    // Reads all rows, so the count is exact but loads the whole result.
    fetchAll();
    return static_cast<int>(m_rows.size());
}

int TDDSet::serverRecordCount()
{
    if (!isActive())
        return -1;
    // When everything is loaded, the count is local; otherwise a COUNT query runs, and -1 means it
    // failed.
    if (!canFetchMore())
        return static_cast<int>(m_rows.size());
    Composition composition;
    // prepareOpen runs again here, which also refreshes m_linkedValue from the master and may
    // store a composed spec.
    if (!prepareOpen(&composition))
        return -1;
    QString sql;
    if (composition.composed) {
        sql = CountSelect(m_db->dialect(), composition.spec);
    } else {
        sql = QLatin1String("SELECT COUNT(*) FROM (") + composition.sql
              + QLatin1String(") DDSET_COUNT");
    }
    SqlQuery query(*m_db);
    if (!query.exec(sql, composition.binds) || !query.next())
        return -1;
    int count = query.value(0).toInt();
    query.finish();
    // A composed row limit caps the count; for example, TOP 100 over 250 matching rows gives 100.
    if (composition.composed && composition.spec.top >= 0)
        count = qMin(count, composition.spec.top);
    return count;
}

bool TDDSet::locate(const QString &fieldName, const QVariant &value)
{
    const TField *f = fieldByName(fieldName);
    // Searches loaded rows first and reads further blocks as needed. The first match becomes
    // current; false when the rows run out. An unknown field name throws.
    for (int row = 0;; ++row) {
        if (row >= m_rows.size() && !fetchBlock(m_nextBlock))
            return false;
        if (SameFieldValue(m_rows.at(row).at(f->m_index), value, f->kind()))
            return setCurrentRow(row);
    }
}

// Changes ---------------------------------------------------------------------------------

bool TDDSet::checkBrowseMode()
{
    // A modified record is posted, and the result is whether that post succeeded; an unmodified
    // one is cancelled.
    if (m_state == State::Edit || m_state == State::Insert) {
        if (m_modified)
            return post();
        cancel();
    }
    return true;
}

bool TDDSet::edit()
{
    if (!isActive())
        return false;
    if (m_state == State::Edit || m_state == State::Insert)
        return true;
    // Editing an empty set starts an insert instead.
    if (m_rows.isEmpty())
        return insert();
    if (!eAllowedUpdateKinds.testFlag(ukModify))
        return false;
    try {
        beforeEdit.run(*this);
    } catch (const EAbort &) {
        return false;
    }
    // Both buffers start as copies of the current row, so the update later sends only the fields
    // that differ.
    m_editRow = m_rows.at(m_current);
    m_oldRow = m_editRow;
    m_modified = false;
    m_state = State::Edit;
    afterEdit.run(*this);
    return true;
}

bool TDDSet::insert()
{
    return startInsert(false);
}

bool TDDSet::append()
{
    return startInsert(true);
}

bool TDDSet::startInsert(bool atEnd)
{
    if (!isActive() || !checkBrowseMode())
        return false;
    if (!eAllowedUpdateKinds.testFlag(ukInsert))
        return false;
    try {
        beforeInsert.run(*this);
        beforeScroll.run(*this);
    } catch (const EAbort &) {
        return false;
    }
    // insert puts the new row at the current position, moving the current row down; append, or a
    // set without a current row, puts it at the end.
    const int row = atEnd || m_current < 0 ? static_cast<int>(m_rows.size()) : m_current;
    const QVariantList empty(fieldCount());
    m_editRow = empty;
    m_oldRow = empty;
    emit rowAboutToBeInserted(row);
    m_rows.insert(row, empty);
    m_current = row;
    m_state = State::Insert;
    emit rowInserted(row);
    m_bof = m_eof = false;
    try {
        if (m_master) {
            // The detail's link field gets the master's current value before onNewRecord runs.
            if (TField *link = findField(m_detailField))
                m_editRow[link->index()] = masterValue();
        }
        onNewRecord.run(*this);
        numberNewRecord();
    } catch (const EAbort &) {
        // An abort or any other exception removes the half-made row; other exceptions are rethrown
        // afterwards.
        cancel();
        return false;
    } catch (...) {
        cancel();
        throw;
    }
    // Values set while creating do not count as changes, so leaving an untouched new record
    // cancels it instead of posting it.
    m_modified = false;
    afterInsert.run(*this);
    scrolled();
    return true;
}

bool TDDSet::numbersFirstField() const
{
    if (m_fields.empty())
        return false;
    const TField *f = m_fields.front();
    const QString name = f->name().toUpper();
    const qsizetype at = name.indexOf(QLatin1String("ID"));
    // True when the first field is Integer and ends in ID; for example, UYEID qualifies, but IDXID
    // does not, because only the first "ID" is tested.
    return at >= 0 && at == name.size() - 2 && f->kind() == FieldKind::Integer;
}

void TDDSet::numberNewRecord()
{
    // A numbered first field draws its counter value and the branch is always set on a new record;
    // both go through setValue, so they happen only in Insert state.
    if (numbersFirstField())
        m_fields.front()->setValue(SayacBul());
    applyBranch(false);
}

void TDDSet::applyBranch(bool onlyWhenEmpty)
{
    // Applies only when eSubeZorunlu is set, a connection exists, it has a branch id, and the set
    // has a SUBEID field.
    if (!eSubeZorunlu || !m_db || m_db->eSUBEID.isEmpty())
        return;
    TField *branch = findField(kBranchField);
    if (!branch)
        return;
    // At post, only a NULL or "0" branch is filled; a new record always gets the connection's
    // branch.
    if (onlyWhenEmpty) {
        const QVariant current = branch->value();
        if (!current.isNull() && current.toString() != QLatin1String("0"))
            return;
    }
    branch->setValue(m_db->eSUBEID);
}

void TDDSet::applyZeroDefaults()
{
    for (TField *f : m_fields) {
        // NULL numeric fields whose name has no "ID" become 0, or false for Boolean, before
        // beforePost runs.
        if (!f->isNumeric() || f->name().contains(QLatin1String("ID")))
            continue;
        if (!m_editRow.at(f->index()).isNull())
            continue;
        m_editRow[f->index()] = f->kind() == FieldKind::Boolean ? QVariant(false) : QVariant(0);
    }
}

bool TDDSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert) {
        setFailure(SqlErrorKind::Other,
                   QStringLiteral("%1: Kayıt düzenleme ya da ekleme durumunda değil").arg(objectName()));
        return false;
    }
    m_lastError = {};
    try {
        if (!eNotSetNumFZero)
            applyZeroDefaults();
        applyBranch(true);
        beforePost.run(*this);
    } catch (const EAbort &) {
        return false;
    }
    const bool inserting = m_state == State::Insert;
    if (!writeRecord(inserting)) {
        try {
            // onPostError sees the failure. An abort thrown from it is ignored, and post still
            // returns false with the record left in edit.
            onPostError.run(*this, m_lastError);
        } catch (const EAbort &) {
        }
        return false;
    }
    // While unread rows remain, the posted key is remembered, so the same row in a later block is
    // not shown twice.
    if (m_reader && !m_reader->atEnd())
        m_postedKeys.insert(keyText(m_editRow));
    m_rows[m_current] = m_editRow;
    leaveEditState();
    afterPost.run(*this);
    return true;
}

void TDDSet::leaveEditState()
{
    m_state = State::Browse;
    m_modified = false;
    m_oldRow.clear();
    emit rowChanged(m_current);
}

void TDDSet::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    try {
        beforeCancel.run(*this);
    } catch (const EAbort &) {
        return;
    }
    if (m_state == State::Edit) {
        m_editRow = m_rows.at(m_current);
        leaveEditState();
        afterCancel.run(*this);
        return;
    }
    const int row = m_current;
    m_state = State::Browse;
    m_modified = false;
    emit rowAboutToBeRemoved(row);
    m_rows.removeAt(row);
    emit rowRemoved(row);
    // After an inserted row is cancelled, the current row stays at the same index or moves to the
    // new last row; for example, cancelling at index 5 of 6 rows leaves index 4.
    m_current = m_rows.isEmpty() ? -1 : qMin(row, static_cast<int>(m_rows.size()) - 1);
    m_bof = m_rows.isEmpty() || m_current == 0;
    m_eof = m_rows.isEmpty();
    afterCancel.run(*this);
    scrolled();
}

bool TDDSet::deleteRecord()
{
    if (!isActive())
        return false;
    // Deleting during insert only removes the new row. During edit, the edit is dropped first and
    // the stored row is deleted.
    if (m_state == State::Insert) {
        cancel();
        return true;
    }
    if (m_state == State::Edit)
        cancel();
    if (m_rows.isEmpty() || m_current < 0) {
        setFailure(SqlErrorKind::Other, QStringLiteral("Silinecek kayıt yok"));
        return false;
    }
    if (!eAllowedUpdateKinds.testFlag(ukDelete))
        return false;
    m_lastError = {};
    try {
        beforeDelete.run(*this);
    } catch (const EAbort &) {
        return false;
    }
    if (!writeDelete()) {
        try {
            onDeleteError.run(*this, m_lastError);
        } catch (const EAbort &) {
        }
        return false;
    }
    const int row = m_current;
    emit rowAboutToBeRemoved(row);
    m_rows.removeAt(row);
    emit rowRemoved(row);
    // When the deleted row was the last one loaded, the next block is read, so the current row can
    // move onto it.
    if (row >= m_rows.size())
        fetchBlock(m_nextBlock);
    m_current = m_rows.isEmpty() ? -1 : qMin(row, static_cast<int>(m_rows.size()) - 1);
    m_eof = m_rows.isEmpty();
    m_bof = m_rows.isEmpty() || m_current == 0;
    afterDelete.run(*this);
    scrolled();
    return true;
}

// Writing ---------------------------------------------------------------------------------

QString TDDSet::TableNameFind() const
{
    // Without eTableName, the word after the first "FROM " in the upper-cased command text is
    // used; for example, "select * from uye where ..." gives UYE. Brackets are kept, and the
    // result is empty when no "FROM " is found.
    if (!eTableName.isEmpty())
        return eTableName;
    const QString text = m_commandText.toUpper();
    const qsizetype from = text.indexOf(QLatin1String("FROM "));
    if (from < 0)
        return {};
    const QString rest = text.mid(from + 5);
    const qsizetype space = rest.indexOf(QLatin1Char(' '));
    return space < 0 ? rest : rest.left(space);
}

QString TDDSet::writableTable(TableInfo *info)
{
    // Writing needs one plain table. Its info is read again at every write, which refreshes
    // m_tableKey as well.
    const QString table = stripBrackets(TableNameFind());
    if (!SqlDialect::isPlainIdentifier(table)) {
        setFailure(SqlErrorKind::Other,
                   QStringLiteral("%1: Bu liste değiştirilemez; yazılacak tablo belli değil (%2)")
                       .arg(objectName(), TableNameFind()));
        return {};
    }
    SqlFailure failure;
    *info = ReadTableInfo(*m_db, table, &failure);
    if (!info->exists()) {
        setFailure(failure.failed() ? failure.kind : SqlErrorKind::MissingObject,
                   failure.failed() ? failure.text
                                    : QStringLiteral("Tablo bulunamadı: ") + table);
        return {};
    }
    m_tableKey = info->primaryKey;
    return table;
}

QList<int> TDDSet::keyColumns() const
{
    // Gives an empty list as soon as one key field has no bound field.
    QList<int> out;
    for (const QString &name : keyFields()) {
        const TField *f = findField(name);
        if (!f)
            return {};
        out.append(f->index());
    }
    return out;
}

QString TDDSet::keyText(const QVariantList &row) const
{
    QStringList parts;
    for (const int column : keyColumns())
        parts.append(row.value(column).toString());
    // Key values are joined with the 0x1F unit separator; for example, 12 and "A" give "12", 0x1F,
    // "A".
    return parts.join(QChar(0x1f));
}

bool TDDSet::writeRecord(bool inserting)
{
    TableInfo info;
    const QString table = writableTable(&info);
    if (table.isEmpty())
        return false;
    const QList<int> keys = keyColumns();
    // Updates need a key, and inserts do not.
    if (!inserting && keys.isEmpty()) {
        setFailure(SqlErrorKind::Other, QStringLiteral("%1: Anahtar alan bulunamadı: %2")
                                            .arg(objectName(), keyFields().join(QLatin1String(", "))));
        return false;
    }
    // The write, its audit row and the commit all use this one transaction; the audit row is
    // inserted before the commit.
    Transaction transaction(*m_db);
    if (!transaction.ok()) {
        setFailure(SqlErrorKind::LostConnection, QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return false;
    }
    SqlQuery query(*m_db);
    QStringList columns;
    QVariantList binds;
    if (inserting) {
        // Columns missing from the table, identity columns and NULL values are left out, so the
        // database defaults apply; with nothing left, DEFAULT VALUES is used.
        int identity = -1;
        for (const TField *f : m_fields) {
            if (!info.hasColumn(f->name()))
                continue;
            if (info.isIdentity(f->name())) {
                identity = f->index();
                continue;
            }
            const QVariant &v = m_editRow.at(f->index());
            if (v.isNull())
                continue;
            columns.append(bracketName(f->name()));
            binds.append(v);
        }
        QString sql = QLatin1String("INSERT INTO ") + bracketName(table);
        if (columns.isEmpty()) {
            sql += QLatin1String(" DEFAULT VALUES");
        } else {
            sql += QLatin1String(" (") + columns.join(QLatin1String(", "))
                   + QLatin1String(") VALUES (")
                   + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1String(", "))
                   + QLatin1Char(')');
        }
        // With an identity column the insert returns the new value, and it is stored into the edit
        // buffer.
        if (identity >= 0)
            sql = m_db->dialect().insertReturningSql(sql, bracketName(field(identity)->name()));
        if (!query.exec(sql, binds)) {
            setFailure(query.failure().kind, failureText(query.failure()));
            return false;
        }
        if (identity >= 0 && query.next())
            m_editRow[identity] = query.value(0);
        query.finish();
    } else {
        // Only columns whose value differs from the before image are set. With no difference no
        // UPDATE runs, yet the audit step and the commit still follow.
        for (const TField *f : m_fields) {
            if (!info.hasColumn(f->name()) || info.isIdentity(f->name()))
                continue;
            if (SameFieldValue(m_oldRow.at(f->index()), m_editRow.at(f->index()), f->kind()))
                continue;
            columns.append(bracketName(f->name()) + QLatin1String(" = ?"));
            binds.append(m_editRow.at(f->index()));
        }
        if (!columns.isEmpty()) {
            QStringList where;
            // The WHERE uses the old key values, with NULL keys as IS NULL, so an edit that
            // changes the key still finds its row.
            for (const int k : keys) {
                const QVariant &old = m_oldRow.at(k);
                if (old.isNull()) {
                    where.append(bracketName(field(k)->name()) + QLatin1String(" IS NULL"));
                } else {
                    where.append(bracketName(field(k)->name()) + QLatin1String(" = ?"));
                    binds.append(old);
                }
            }
            const QString sql = QLatin1String("UPDATE ") + bracketName(table) + QLatin1String(" SET ")
                                + columns.join(QLatin1String(", ")) + QLatin1String(" WHERE ")
                                + where.join(QLatin1String(" AND "));
            if (!query.exec(sql, binds)) {
                setFailure(query.failure().kind, failureText(query.failure()));
                return false;
            }
            // Zero affected rows fails the post, because the row no longer matches its old key
            // values.
            if (query.numRowsAffected() == 0) {
                setFailure(SqlErrorKind::Other,
                           QStringLiteral("Kayıt bulunamadı; başka bir kullanıcı silmiş ya da "
                                          "değiştirmiş olabilir."));
                return false;
            }
        }
    }
    // Audit rows are written only when a user code is set. A failed log insert is shown to the
    // user but does not stop the save.
    if (!m_db->eUserCode.isEmpty()) {
        QList<AuditField> fields;
        for (const TField *f : m_fields)
            fields.append({f->name(), f->kind(), m_oldRow.at(f->index()), m_editRow.at(f->index())});
        if (const std::optional<AuditRow> row = PostAuditRow(fields, !inserting)) {
            QString error;
            if (!WriteAuditRow(*m_db, TableNameFind(), *row, &error))
                Prompts().showPlain(QStringLiteral("Log Kaydedilemedi; ") + error);
        }
    }
    if (!transaction.commit()) {
        setFailure(SqlErrorKind::Other, QStringLiteral("Kayıt tamamlanamadı (COMMIT)"));
        return false;
    }
    return true;
}

bool TDDSet::writeDelete()
{
    TableInfo info;
    const QString table = writableTable(&info);
    if (table.isEmpty())
        return false;
    const QList<int> keys = keyColumns();
    if (keys.isEmpty()) {
        setFailure(SqlErrorKind::Other, QStringLiteral("%1: Anahtar alan bulunamadı: %2")
                                            .arg(objectName(), keyFields().join(QLatin1String(", "))));
        return false;
    }
    // The stored row, not the edit buffer, gives the key values and the audit content.
    const QVariantList &row = m_rows.at(m_current);
    QStringList where;
    QVariantList binds;
    for (const int k : keys) {
        if (row.at(k).isNull()) {
            where.append(bracketName(field(k)->name()) + QLatin1String(" IS NULL"));
        } else {
            where.append(bracketName(field(k)->name()) + QLatin1String(" = ?"));
            binds.append(row.at(k));
        }
    }
    Transaction transaction(*m_db);
    if (!transaction.ok()) {
        setFailure(SqlErrorKind::LostConnection, QStringLiteral("Veritabanı işlemi başlatılamadı"));
        return false;
    }
    SqlQuery query(*m_db);
    if (!query.exec(QLatin1String("DELETE FROM ") + bracketName(table) + QLatin1String(" WHERE ")
                        + where.join(QLatin1String(" AND ")),
                    binds)) {
        setFailure(query.failure().kind, failureText(query.failure()));
        return false;
    }
    if (query.numRowsAffected() == 0) {
        setFailure(SqlErrorKind::Other,
                   QStringLiteral("Kayıt bulunamadı; başka bir kullanıcı silmiş olabilir."));
        return false;
    }
    if (!m_db->eUserCode.isEmpty()) {
        QList<AuditField> fields;
        for (const TField *f : m_fields)
            fields.append({f->name(), f->kind(), {}, row.at(f->index())});
        QString error;
        if (!WriteAuditRow(*m_db, TableNameFind(), DeleteAuditRow(fields), &error))
            Prompts().showPlain(QStringLiteral("Log Kaydedilemedi; ") + error);
    }
    if (!transaction.commit()) {
        setFailure(SqlErrorKind::Other, QStringLiteral("Silme tamamlanamadı (COMMIT)"));
        return false;
    }
    return true;
}

// Counters and table upkeep ---------------------------------------------------------------

int TDDSet::SayacBul()
{
    // Uses the set's connection or the shared FSDM->DB. On failure the error is shown and
    // draw.value is returned anyway; with no table field it returns 0.
    TVorlindDB *db = m_db ? m_db : (FSDM ? FSDM->DB : nullptr);
    const QString table = stripBrackets(TableNameFind());
    const QString firstField = m_fields.empty() ? QString() : m_fields.front()->name();
    if (!db || firstField.isEmpty()) {
        Prompts().showPlain(CounterErrorText(QStringLiteral("Tablo ya da ilk alan yok")));
        return 0;
    }
    const CounterDraw draw = DrawCounter(*db, table, table, firstField);
    if (!draw.ok)
        Prompts().showPlain(CounterErrorText(draw.error));
    return draw.value;
}

bool TDDSet::RepairCounter(const SqlFailure &failure)
{
    // Only primary-key failures on counter-numbered sets are handled. If confirmed, the table's
    // SAYACLAR row is deleted and the open record draws a new number. The message and true follow
    // whether or not the user confirmed.
    if (failure.kind != SqlErrorKind::PrimaryKey || !numbersFirstField() || !m_db)
        return false;
    if (Prompts().askConfirm(TranslateText(QStringLiteral("Sayaç Otomatik Düzeltilsin mi ?")))) {
        SqlQuery query(*m_db);
        query.exec(QStringLiteral("DELETE FROM SAYACLAR WHERE TABLENAME = ?"),
                   {stripBrackets(TableNameFind())});
        if (m_state == State::Edit || m_state == State::Insert)
            m_fields.front()->setValue(SayacBul());
    }
    Prompts().showPlain(failure.text + QStringLiteral(" Hatası Düzeltildi"));
    return true;
}

bool TDDSet::AlterTable()
{
    TVorlindDB *db = m_db ? m_db : (FSDM ? FSDM->DB : nullptr);
    if (!db || !SqlDialect::isPlainIdentifier(eTableName))
        return false;
    const SqlDialect &dialect = db->dialect();
    SqlQuery query(*db);
    // One row is enough to learn the column names; the dialect supplies the limit in either TOP or
    // LIMIT form.
    if (!query.exec(QLatin1String("SELECT ") + dialect.topClause(1) + QLatin1String("* FROM ")
                    + bracketName(eTableName) + dialect.limitClause(1))) {
        ReportError(query.failure().text);
        return false;
    }
    QStringList present;
    for (int i = 0; i < query.columnCount(); ++i)
        present.append(query.columnName(i));
    query.finish();
    // Every declared field missing from the table is added with its mapped type; a failed ALTER is
    // reported and the loop goes on.
    for (const auto &f : m_allFields) {
        if (!f->isDeclared() || present.contains(f->name()))
            continue;
        const QString type = AlterColumnType(dialect, f->kind(), f->size());
        if (type.isEmpty() || !SqlDialect::isPlainIdentifier(f->name())) {
            Prompts().showPlain(QStringLiteral("Bu Alan Tipi Bulunamadı; Field Name :") + f->name());
            continue;
        }
        SqlQuery alter(*db);
        if (!alter.exec(QLatin1String("ALTER TABLE ") + bracketName(eTableName)
                        + QLatin1String(" ADD ") + f->name() + QLatin1Char(' ') + type))
            ReportError(alter.failure().text);
    }
    // Cached table info is dropped before reopening, so the new columns are seen. The function
    // returns false in every case.
    ForgetTableInfo(*db, eTableName);
    open();
    return false;
}

// Master / detail -------------------------------------------------------------------------

void TDDSet::setMasterLink(TDDSet *master, const QString &masterField, const QString &detailField)
{
    // A null master only unlinks. The detail field is checked as a plain identifier because it is
    // written into the WHERE text.
    unlinkFromMaster();
    if (!master)
        return;
    if (!SqlDialect::isPlainIdentifier(detailField))
        throw EException(QStringLiteral("Geçersiz alan adı: ") + detailField);
    m_master = master;
    m_masterField = masterField.toUpper();
    m_detailField = detailField.toUpper();
    linkToMaster();
}

void TDDSet::linkToMaster()
{
    // Scrolling or posting on the master may reopen this detail, and closing the master closes it.
    m_masterScrollHook = m_master->afterScroll.add([this](TDDSet &) { masterMoved(); });
    m_masterPostHook = m_master->afterPost.add([this](TDDSet &) { masterMoved(); });
    m_masterCloseHook = m_master->afterClose.add([this](TDDSet &) { close(); });
}

void TDDSet::unlinkFromMaster()
{
    if (m_master) {
        m_master->afterScroll.remove(m_masterScrollHook);
        m_master->afterPost.remove(m_masterPostHook);
        m_master->afterClose.remove(m_masterCloseHook);
    }
    m_master = nullptr;
    m_masterScrollHook = m_masterPostHook = m_masterCloseHook = 0;
}

QVariant TDDSet::masterValue() const
{
    if (!m_master || !m_master->isActive() || m_master->m_current < 0)
        return {};
    const TField *f = m_master->findField(m_masterField);
    return f ? f->value() : QVariant();
}

// The detail reopens only when the link value really changed, after posting or cancelling its own
// edit; a failed post leaves the detail on the old master row.
void TDDSet::masterMoved()
{
    if (!isActive())
        return;
    const QVariant value = masterValue();
    if (SameFieldValue(value, m_linkedValue, FieldKind::Unknown))
        return;
    if (!checkBrowseMode())
        return;
    close();
    open();
}
