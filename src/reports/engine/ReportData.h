#pragma once

#include "reports/ReportRows.h"
#include "reports/engine/ReportValue.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TDDSet;
class TVorlindDB;
struct DesignDocument;

// The text is one SELECT (or WITH ... SELECT) statement and nothing else: no second statement
// after a ";" outside literals, quoted names and comments.
bool IsSingleSelect(const QString &sql);
// Field names separated by ";" ("KONTRATID;TAKSIT"), trimmed.
QStringList SplitFieldList(const QString &text);
// The ":NAME" parameters of a statement, upper case, in order of first use.
QStringList StatementParameters(const QString &sql);

// One data set of a run, by name: a data set the caller links (frDB..frDB6), or a query of the
// design. A query with a master follows the master's current row: its ":NAME" parameters are
// bound to the master's fields of the same name and it is read again when they change; a
// linked detail (the "SQLD" variable) is read once and shows the rows whose detail fields equal
// the master fields, chosen in memory.
class ReportSource
{
public:
    QString name;
    int master = -1;

    // A data set the caller owns.
    static std::unique_ptr<ReportSource> linked(const QString &name, TDDSet *dataSet);
    // A query of the design, run on `db` (owned by the source).
    static std::unique_ptr<ReportSource> query(const QString &name, const QString &sql,
                                               TVorlindDB *db);

    // Detail fields chosen in memory: rows whose `detailFields` equal the master's
    // `masterFields` (lists separated by ";").
    void setLinkFields(const QStringList &masterFields, const QStringList &detailFields);

    bool hasFields() const;
    bool hasField(const QString &field) const;
    // The row positions of the current selection: `position` from 0; reads rows as needed.
    bool hasPosition(int position);
    int rowAt(int position) const;
    // The data set's current record (for range "current" and references outside bands).
    int currentRecord() const;
    // The row used when no band walks this source: the first of its selection.
    int firstRow();
    ReportValue value(int row, const QString &field, int *cache);
    // The field's value in a row, as stored (for links and parameters).
    QVariant rawValue(int row, const QString &field) const;

    // Brings the selection in line with the master's row; true when it changed. A failing
    // query raises EException with the database's message.
    bool follow(ReportSource &masterSource, int masterRow);

private:
    ReportSource() = default;
    // A query without parameters runs the first time its rows are wanted.
    void openOnce();
    bool reopen(const QVariantList &params);

    std::unique_ptr<TDDSet> m_owned;
    QPointer<TDDSet> m_set;
    std::unique_ptr<DataSetRows> m_rows;
    QString m_sql;
    QStringList m_params;
    QVariantList m_openedParams;
    bool m_opened = false;
    QStringList m_masterFields;
    QStringList m_detailFields;
    QHash<QString, std::vector<int>> m_index; // detail key -> rows
    bool m_indexed = false;
    const std::vector<int> *m_selection = nullptr; // null: every row
    QString m_selectionKey;
};

// The data sets of one run, found by name without regard to case.
class ReportSources
{
public:
    void add(std::unique_ptr<ReportSource> source);
    int indexOf(const QString &name) const;
    int count() const { return int(m_sources.size()); }
    ReportSource &at(int index) { return *m_sources.at(index); }

    // Adds the design's queries; false with a message when one is not a single SELECT or names
    // a master the run does not have.
    bool addDesignQueries(const DesignDocument &design, TVorlindDB *db, QString *error);

private:
    std::vector<std::unique_ptr<ReportSource>> m_sources;
};
