#pragma once

#include "core/dataset/SelectComposer.h"
#include "core/db/SqlQuery.h"

#include <QList>
#include <QVariantList>

#include <functional>
#include <memory>

class TVorlindDB;

// A column of a data set's result.
struct ReaderColumn
{
    QString name; // upper case
    QMetaType type;
    bool longText = false;
};

// Reads a data set's rows in blocks, so that opening costs the same for ten rows and for a
// million, and no more rows are kept than were asked for.
class DataSetReader
{
public:
    virtual ~DataSetReader() = default;

    // Runs the first query and reads up to `rows` rows into `out`.
    virtual bool start(int rows, QList<QVariantList> &out, SqlFailure *failure) = 0;
    // Appends up to `rows` more rows; the rows read before an error stay in `out`.
    virtual bool fetch(int rows, QList<QVariantList> &out, SqlFailure *failure) = 0;
    virtual bool atEnd() const = 0;
    // Leaves the connection free of this reader.
    virtual void stop() = 0;

    const QList<ReaderColumn> &columns() const { return m_columns; }
    // Room kept at the end of each row for the values the data set adds (calculated fields).
    void setSpareColumns(int count) { m_spareColumns = count; }

protected:
    void readColumns(const SqlQuery &query);
    void readRows(SqlQuery &query, int rows, QList<QVariantList> &out, bool *ended) const;

    QList<ReaderColumn> m_columns;
    int m_spareColumns = 0;
};

// One statement read row by row. On PostgreSQL the unfinished result blocks the connection;
// before anything else runs there, `drain` is asked to take the remaining rows (or to stop when
// the connection closes).
std::unique_ptr<DataSetReader> CreateCursorReader(TVorlindDB &db, const QString &sql,
                                                  const QVariantList &binds,
                                                  const StatementOptions &options,
                                                  std::function<void(bool keepReading)> drain);

// Block queries that continue after the last row read, in the order of `terms` which end with
// a unique key of the table: nothing stays open between blocks.
std::unique_ptr<DataSetReader> CreateKeysetReader(TVorlindDB &db, const SelectSpec &parts,
                                                  const QVariantList &specBinds,
                                                  const QList<OrderTerm> &terms,
                                                  const StatementOptions &options);
