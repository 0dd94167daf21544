#pragma once

#include "core/db/SqlQuery.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class TVorlindDB;

// Many rows into one table: rows are gathered and written with one multi-row INSERT prepared
// once and run again with new values, `batchRows` rows at a time (fewer when the columns would
// pass the drivers' limit of bound values); the rows left at the end go with a second statement.
// Values are bound; statements are not written to the statement logs. Run inside a transaction.
class BulkInsert
{
public:
    BulkInsert(TVorlindDB &db, const QString &table, const QStringList &columns,
               int batchRows = 500);

    // Adds one row (one value per column); false when a full batch could not be written.
    bool add(const QVariantList &row);
    // Writes the rows still gathered; false when they could not be written.
    bool finish();

    qint64 rowsWritten() const { return m_written; }
    const QString &error() const { return m_error; }

private:
    QString statementFor(int rows) const;
    bool write(SqlQuery &query, int rows);

    TVorlindDB &m_db;
    QString m_table;
    QStringList m_columns;
    int m_batchRows;
    QVariantList m_pending;
    std::unique_ptr<SqlQuery> m_batch;
    qint64 m_written = 0;
    QString m_error;
};
