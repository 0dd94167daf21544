/*
 * Reads a query's result into lists of rows, a block at a time, through two readers that share one
 * interface. The cursor reader runs one forward-only statement and keeps it open between fetches.
 * On PostgreSQL, once rows remain after the first block, it registers itself with the connection
 * as a pending reader and hands the drain callback to it. The keyset reader runs a new limited
 * SELECT for each block and keeps the order-term values of the last row read, so the next block
 * starts after that row. Both call readColumns once, after their first query, and then readRows,
 * which fills rows as wide as m_columns.
 */
#include "core/dataset/DataSetReader.h"

#include "core/db/VorlindDB.h"

#include <QPointer>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

namespace {

// Any error counts as a failure: one the dialect cannot classify becomes Other, and any error seen
// while the connection is closed becomes LostConnection. The server's own text is preferred over
// the driver's, and the text passes through ScrubSecrets before it is kept.
SqlFailure readFailure(SqlQuery &query)
{
    const QSqlError error = query.raw().lastError();
    if (error.type() == QSqlError::NoError)
        return {};
    SqlErrorKind kind = query.connection().dialect().classifyError(error);
    if (kind == SqlErrorKind::None)
        kind = SqlErrorKind::Other;
    if (!query.connection().isOpen())
        kind = SqlErrorKind::LostConnection;
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return {kind, ScrubSecrets(text.trimmed())};
}

class CursorReader final : public DataSetReader
{
public:
    CursorReader(TVorlindDB &db, const QString &sql, const QVariantList &binds,
                 const StatementOptions &options, std::function<void(bool)> drain)
        : m_db(&db)
        , m_sql(sql)
        , m_binds(binds)
        , m_options(options)
        , m_drain(std::move(drain))
        , m_query(db)
    {
    }

    ~CursorReader() override { stop(); }

    bool start(int rows, QList<QVariantList> &out, SqlFailure *failure) override
    {
        // The rows are walked once, front to back, so the result needs no scrolling.
        m_options.forwardOnly = true;
        if (!m_query.exec(m_sql, m_binds, m_options)) {
            *failure = m_query.failure();
            m_ended = true;
            return false;
        }
        // A statement that returns no rows, such as an UPDATE, ends the reader with a failure
        // whose text includes the statement.
        if (!m_query.isSelect()) {
            *failure = {SqlErrorKind::Other,
                        QStringLiteral("Komut bir kayıt listesi döndürmüyor: ") + m_sql};
            m_query.finish();
            m_ended = true;
            return false;
        }
        readColumns(m_query);
        if (!fetch(rows, out, failure))
            return false;
        // Registration happens only while rows are left. The callback clears m_registered before
        // it calls drain, so a later stop() does not release a registration the connection has
        // already given up.
        if (!m_ended && m_db->backend() == DatabaseBackend::PostgreSQL) {
            m_db->setPendingReader(this, [this](bool keepReading) {
                m_registered = false;
                m_drain(keepReading);
            });
            m_registered = true;
        }
        return true;
    }

    bool fetch(int rows, QList<QVariantList> &out, SqlFailure *failure) override
    {
        if (m_ended)
            return true;
        // m_db is a QPointer, so it becomes null once the connection object is deleted.
        if (!m_db || !m_db->isOpen()) {
            // The connection closed under the open result: its rows are gone.
            stop();
            *failure = {SqlErrorKind::LostConnection, QString()};
            return false;
        }
        bool ended = false;
        // ended is set only when next() fails, which happens both at the true end of the result
        // and on a read error; readFailure tells the two apart.
        readRows(m_query, rows, out, &ended);
        if (!ended)
            return true;
        const SqlFailure error = readFailure(m_query);
        stop();
        if (error.failed()) {
            *failure = error;
            return false;
        }
        return true;
    }

    bool atEnd() const override { return m_ended; }

    // A second call does nothing more, because m_registered and m_ended are already settled. The
    // server cancel and finish() run only while the result is still unread.
    void stop() override
    {
        if (!m_db) {
            m_ended = true;
            return;
        }
        if (m_registered) {
            m_db->releasePendingReader(this);
            m_registered = false;
        }
        if (!m_ended) {
            cancelOnServer();
            m_query.finish();
        }
        m_ended = true;
    }

private:
    // A PostgreSQL result left unread would otherwise be received to its end. Outside a
    // transaction only: the cancelled statement's error would end the transaction.
    void cancelOnServer()
    {
        if (m_db->inTransaction())
            return;
        PGconn *connection = PostgresConnectionHandle(*m_db);
        // The cancel is sent only while the server is still busy with the statement
        // (PQTRANS_ACTIVE).
        if (!connection || PQtransactionStatus(connection) != PQTRANS_ACTIVE)
            return;
        if (PGcancel *cancel = PQgetCancel(connection)) {
            // The buffer receives any cancel error text, which is not used further.
            char error[256];
            PQcancel(cancel, error, sizeof error);
            PQfreeCancel(cancel);
        }
    }

    QPointer<TVorlindDB> m_db; // the connection may end before the data set
    QString m_sql;
    QVariantList m_binds;
    StatementOptions m_options;
    std::function<void(bool)> m_drain;
    SqlQuery m_query;
    bool m_ended = false;
    bool m_registered = false;
};

class KeysetReader final : public DataSetReader
{
public:
    // A negative top means no row limit; m_remaining then stays negative and is never counted
    // down.
    KeysetReader(TVorlindDB &db, const SelectSpec &parts, const QVariantList &specBinds,
                 const QList<OrderTerm> &terms, const StatementOptions &options)
        : m_db(db)
        , m_spec(parts)
        , m_specBinds(specBinds)
        , m_terms(terms)
        , m_options(options)
        , m_orderBy(OrderByText(db.dialect(), terms))
        , m_remaining(parts.top)
    {
        m_options.forwardOnly = true;
    }

    bool start(int rows, QList<QVariantList> &out, SqlFailure *failure) override
    {
        return runBlock(rows, out, failure, true);
    }

    bool fetch(int rows, QList<QVariantList> &out, SqlFailure *failure) override
    {
        if (m_ended)
            return true;
        return runBlock(rows, out, failure, false);
    }

    bool atEnd() const override { return m_ended; }
    void stop() override { m_ended = true; }

private:
    bool runBlock(int rows, QList<QVariantList> &out, SqlFailure *failure, bool first)
    {
        // Example: rows 200 and top 50 give a first limit of 50; after 50 rows m_remaining is 0
        // and the reader ends. With top 0, limit is 0, yet the query at 235 runs with limit 1 so
        // the columns can still be read; the block at 246 then returns no rows.
        int limit = qMax(rows, 1);
        if (m_remaining >= 0)
            limit = qMin(limit, m_remaining);
        QVariantList binds = m_specBinds;
        QString after;
        // Only later blocks add a condition. It continues after m_last, and its binds follow the
        // spec's binds, matching the order of the placeholders in the text.
        if (!first)
            after = KeysetCondition(m_db.dialect(), m_terms, m_last, &binds);
        SqlQuery query(m_db);
        const QString sql = BlockSelect(m_db.dialect(), m_spec, after, m_orderBy, qMax(limit, 1));
        if (!query.exec(sql, binds, m_options)) {
            *failure = query.failure();
            m_ended = true;
            return false;
        }
        if (first) {
            readColumns(query);
            // Term columns are looked up by name once the columns are known. A term whose column
            // is not in the result gets -1 and contributes a null last value.
            for (const OrderTerm &term : m_terms)
                m_termColumns.append(columnOf(term.column));
        }
        if (limit <= 0) {
            query.finish();
            m_ended = true;
            return true;
        }
        const qsizetype before = out.size();
        bool ended = false;
        readRows(query, limit, out, &ended);
        // The failure is checked only when the result ran out early, since only then did next()
        // report an end.
        const SqlFailure error = ended ? readFailure(query) : SqlFailure();
        query.finish();
        if (error.failed()) {
            *failure = error;
            m_ended = true;
            return false;
        }
        const int got = static_cast<int>(out.size() - before);
        // Fewer rows than asked means the result is exhausted. Example: limit 200 and 137 rows
        // read ends the reader.
        if (got < limit)
            m_ended = true;
        if (m_remaining >= 0) {
            m_remaining -= got;
            if (m_remaining <= 0)
                m_ended = true;
        }
        // With no rows read the previous m_last is kept, but the reader has already ended because
        // 0 is less than limit.
        if (got > 0) {
            const QVariantList &row = out.last();
            m_last.clear();
            for (const int column : std::as_const(m_termColumns))
                m_last.append(column >= 0 ? row.at(column) : QVariant());
        }
        return true;
    }

    int columnOf(const QString &name) const
    {
        for (int i = 0; i < m_columns.size(); ++i) {
            if (m_columns.at(i).name == name)
                return i;
        }
        return -1;
    }

    TVorlindDB &m_db;
    SelectSpec m_spec;
    QVariantList m_specBinds;
    QList<OrderTerm> m_terms;
    StatementOptions m_options;
    QString m_orderBy;
    int m_remaining;
    QList<int> m_termColumns;
    QVariantList m_last;
    bool m_ended = false;
};

} // namespace

// Clears first, so a second call replaces the columns instead of appending to them.
void DataSetReader::readColumns(const SqlQuery &query)
{
    m_columns.clear();
    for (int i = 0; i < query.columnCount(); ++i)
        m_columns.append({query.columnName(i), query.columnType(i), query.isLongTextColumn(i)});
}

// Reads at most `rows` rows. Each row reserves room for the spare columns, so the data set can
// append calculated values without growing the row again.
void DataSetReader::readRows(SqlQuery &query, int rows, QList<QVariantList> &out, bool *ended) const
{
    *ended = false;
    const int columns = static_cast<int>(m_columns.size());
    for (int r = 0; r < rows; ++r) {
        if (!query.next()) {
            *ended = true;
            return;
        }
        QVariantList row;
        row.reserve(columns + m_spareColumns);
        for (int c = 0; c < columns; ++c)
            row.append(query.value(c));
        out.append(std::move(row));
    }
}

std::unique_ptr<DataSetReader> CreateCursorReader(TVorlindDB &db, const QString &sql,
                                                  const QVariantList &binds,
                                                  const StatementOptions &options,
                                                  std::function<void(bool)> drain)
{
    return std::make_unique<CursorReader>(db, sql, binds, options, std::move(drain));
}

std::unique_ptr<DataSetReader> CreateKeysetReader(TVorlindDB &db, const SelectSpec &parts,
                                                  const QVariantList &specBinds,
                                                  const QList<OrderTerm> &terms,
                                                  const StatementOptions &options)
{
    return std::make_unique<KeysetReader>(db, parts, specBinds, terms, options);
}
