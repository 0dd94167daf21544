/*
 * Gathers row values into one flat list and writes them with multi-row INSERTs. add prepares a
 * statement sized for a full batch the first time one fills, then reruns it for each later batch.
 * finish writes the remainder with a statement sized to it. After the first failure the error text
 * is kept, and add and finish return false without writing.
 */
#include "business/demo/BulkInsert.h"

#include "core/db/SqlDialect.h"

#include <algorithm>

namespace {

// Below SQLite's 32 766 and PostgreSQL's 65 535 bound values per statement.
constexpr int kMaxBoundValues = 30000;

StatementOptions bulkOptions()
{
    StatementOptions options;
    options.fileLog = false;
    options.longLog = false;
    return options;
}

} // namespace

// The batch is clamped so its bound values stay under kMaxBoundValues and never drop below one
// row. For example, 24 columns allow 30000 / 24 = 1250 rows, so the default 500 stands, while 100
// columns cut it to 300.
BulkInsert::BulkInsert(TVorlindDB &db, const QString &table, const QStringList &columns,
                       int batchRows)
    : m_db(db)
    , m_table(table)
    , m_columns(columns)
    , m_batchRows(std::max(1, std::min<int>(batchRows, kMaxBoundValues / columns.size())))
{
}

QString BulkInsert::statementFor(int rows) const
{
    const QString row
        = QLatin1Char('(') + SqlDialect::placeholders(m_columns.size()) + QLatin1Char(')');
    // The row group is repeated once per row and joined with commas. The statement therefore binds
    // rows × columns values in row order, which is the order add appends them.
    QStringList values(rows, row);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

bool BulkInsert::write(SqlQuery &query, int rows)
{
    // On failure the pending values stay and the error is kept, so later add and finish calls stop
    // at their first check.
    if (!query.execPrepared(m_pending)) {
        m_error = m_table + QStringLiteral(": ") + query.failure().text;
        return false;
    }
    m_written += rows;
    m_pending.clear();
    return true;
}

bool BulkInsert::add(const QVariantList &row)
{
    if (!m_error.isEmpty())
        return false;
    Q_ASSERT(row.size() == m_columns.size());
    m_pending.append(row);
    // m_pending holds values, not rows, so a batch is full when it holds m_batchRows times the
    // column count.
    if (m_pending.size() < m_batchRows * m_columns.size())
        return true;
    if (!m_batch) {
        m_batch = std::make_unique<SqlQuery>(m_db);
        if (!m_batch->prepare(statementFor(m_batchRows), bulkOptions())) {
            m_error = m_table + QStringLiteral(": ") + m_batch->failure().text;
            return false;
        }
    }
    return write(*m_batch, m_batchRows);
}

bool BulkInsert::finish()
{
    if (!m_error.isEmpty())
        return false;
    // With 1234 rows and batches of 500, add has written 1000 and this writes the other 234. It
    // needs a fresh 234-row statement because the batch statement's size is fixed.
    const int rows = int(m_pending.size() / m_columns.size());
    if (rows == 0)
        return true;
    SqlQuery rest(m_db);
    if (!rest.prepare(statementFor(rows), bulkOptions())) {
        m_error = m_table + QStringLiteral(": ") + rest.failure().text;
        return false;
    }
    return write(rest, rows);
}
