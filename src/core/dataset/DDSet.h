#pragma once

#include "core/dataset/DataHooks.h"
#include "core/dataset/DataSetField.h"
#include "core/dataset/SelectComposer.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class DataSetReader;

// A statement that counts rows, with its values; a count over `top` is given as `top`
// (-1: no limit).
struct RecordCountStatement
{
    QString sql;
    QVariantList binds;
    int top = -1;
};
// Runs `statement` on `db`: the count, or -1 when it could not be read.
int RunRecordCount(TVorlindDB &db, const RecordCountStatement &statement,
                   const StatementOptions &options = {});
class SqlDialect;
struct TableInfo;

// The one data set class: composes its SELECT from the e-properties each time it opens, reads
// rows in blocks as they are needed, keeps browse/edit/insert states with old and new values,
// numbers new records from SAYACLAR, and writes each insert, change and delete by key with
// bound statements, together with its LOG row, in one transaction.
//
// Event points are hook lists; a handler stops the operation by throwing EException (its text
// reaches the caller) or EAbort (silently). Database errors never throw: the operation returns
// false, lastError() tells why, and the data set keeps its state so the user can correct and
// repeat.
//
// A record saved with its lines: the header data set posts its record, the lines data set
// (master link, batch updates) keeps every line typed in memory, and both write in one
// TSaveTransaction (SaveTransaction.h) that gives both back what they held when a row is
// refused. While lines are kept, the header refuses to move to another record (EException),
// and when the header's key is given on its first save (an identity key) the kept lines take
// it before they are written.
//
// A change is written only over what was read: an UPDATE compares the old values of the
// changed columns, so a row another workstation changed (or deleted) meanwhile is refused
// (ConflictText()) instead of overwritten.
class TDDSet : public QObject
{
    Q_OBJECT
public:
    enum FilterOption {
        foNotUseFilter = 0x1,
        foNotUseUserFilter = 0x2,
        foNotUseSubeFilter = 0x4,
    };
    Q_DECLARE_FLAGS(FilterOptions, FilterOption)
    enum UpdateKind {
        ukModify = 0x1,
        ukInsert = 0x2,
        ukDelete = 0x4,
    };
    Q_DECLARE_FLAGS(UpdateKinds, UpdateKind)
    enum class State { Inactive, Browse, Edit, Insert };

    explicit TDDSet(QObject *parent = nullptr);
    ~TDDSet() override;

    // The designer's properties; a change takes effect at the next opening.
    QString eTableName;
    FilterOptions eFilterOptions;
    QString eFilter;
    QString eFilterUser;
    QString eFilterSube;
    QString eOrder;
    QString eTop; // digits only
    QString eColumns;
    bool eNotClrCT = false;
    bool eDistinct = false;
    bool eSubeZorunlu = false;
    bool eNotSetNumFZero = false;
    UpdateKinds eAllowedUpdateKinds = UpdateKinds(ukModify | ukInsert | ukDelete);

    // The connection; without one the data set uses FSDM->DB when it opens.
    TVorlindDB *connection() const { return m_db.data(); }
    void setConnection(TVorlindDB *db);
    // Seconds; 0 keeps the connection's command time-out.
    int commandTimeout = 0;
    // Rows read when opening, and the most read at once afterwards.
    int firstBlockRows = 100;
    int maxBlockRows = 2000;

    // A fixed SELECT wins over composition. It lives while the data set is open (and after
    // closing with eNotClrCT).
    void setCommandText(const QString &sql, const QVariantList &binds = {});
    const QString &commandText() const { return m_commandText; }
    // Values of ":NAME" parameters in filters and command texts.
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    // The SELECT the properties give, in the dialect's form (no connection needed).
    QString composeSelect(const SqlDialect &dialect) const;
    // The user's condition (the list's filters) and the branch condition with their values
    // bound: "?" placeholders in text order, values never written into the text. They are kept
    // in eFilterUser / eFilterSube with named parameters. True when the text or a value changed.
    bool setFilterUser(const QString &condition, const QVariantList &binds = {});
    bool setFilterSube(const QString &condition, const QVariantList &binds = {});
    // True when the SELECT the properties and parameters give now (its text or a bound value)
    // is not the one the open rows were read with; always true while closed.
    bool selectChanged() const;

    // Fields declared before opening (persistent fields): only these are read, each must be in
    // the result, and AlterTable adds those the table lacks.
    TField *addField(const QString &name, FieldKind kind, int size = 0);
    // The declared fields in the order they were added (open or not).
    QList<TField *> declaredFields() const;
    // A field computed for each row as the rows are read, in their order (a running balance).
    // Added before opening; calculated fields follow the fields read. onCalcFields fills them
    // in for each row read (the row holds every field, the calculated ones empty); a row is
    // computed once, when it is read, and keeps its values when the rows are sorted.
    TField *addCalculatedField(const QString &name, FieldKind kind);
    std::function<void(TDDSet &dataSet, QVariantList &row)> onCalcFields;
    // Columns that identify a row when the catalogue knows no primary key (views).
    void setKeyFields(const QStringList &fields);
    // The key used to write rows: the given key fields, the primary key, else the first field.
    QStringList keyFields() const;

    // Master/detail: this data set shows the rows whose `detailField` equals the master's
    // current `masterField`, follows the master's moves, and gives new records that value.
    void setMasterLink(TDDSet *master, const QString &masterField, const QString &detailField);
    TDDSet *master() const { return m_master; }

    bool open();
    void close();
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }
    // Closes and opens again; true when open afterwards.
    bool CloseOpen();

    // Fields
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    TField *field(int index) const { return m_fields.at(index); }
    // Names are matched without regard to case.
    TField *findField(const QString &name) const;
    // As findField; a name that is not a field raises EException.
    TField *fieldByName(const QString &name) const;
    QVariant value(const QString &name) const { return fieldByName(name)->value(); }
    void setValue(const QString &name, const QVariant &value)
    {
        fieldByName(name)->setValue(value);
    }
    QVariant oldValue(const QString &name) const { return fieldByName(name)->oldValue(); }
    bool modified() const { return m_modified; }

    // Navigation over the current record
    bool first();
    bool next();
    bool prior();
    bool last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int currentRow() const { return m_current; }
    bool setCurrentRow(int row);
    // Every row, read to the end.
    int recordCount();
    // The number of rows the SELECT gives, counted on the server; -1 when it cannot be told.
    int serverRecordCount();
    // The statement serverRecordCount() runs, to run elsewhere (CountInBackground); nullopt
    // when the data set is closed or cannot compose it.
    std::optional<RecordCountStatement> recordCountStatement();
    // Sums and counts of fields over every row the SELECT gives (not only the rows read),
    // computed on the server; one value per term (NULL for the sum of no rows). False when
    // the data set is closed, a name is not a plain column name or the statement fails.
    enum class Aggregate { Sum, Count };
    struct AggregateTerm
    {
        Aggregate kind;
        QString field;
    };
    bool serverAggregates(const QList<AggregateTerm> &terms, QVariantList *values);
    bool locate(const QString &fieldName, const QVariant &value);

    // Rows read so far, for grids
    int loadedRowCount() const { return static_cast<int>(m_rows.size()); }
    // Reading stopped before the last row (the connection was lost or closed, or a block failed):
    // the rows read are not the whole list. readingCutShort() told it, once per opening.
    bool readCutShort() const { return m_cutShort; }
    bool canFetchMore() const;
    // Reads up to `rows` more rows; the number read.
    int fetchMore(int rows);
    QVariant rowValue(int row, int column) const;
    // A row as stored in memory (not the record being typed); empty for a row not read.
    QVariantList rowValues(int row) const { return m_rows.value(row); }

    // Changes
    bool edit();
    bool insert();
    bool append();
    bool post();
    void cancel();
    bool deleteRecord();
    // Posts a modified record and cancels an unmodified one.
    bool checkBrowseMode();
    // Runs the steps post() takes before it writes (zero defaults, branch, the before-post
    // handlers, a number for a new record whose counter could not be drawn when it was added)
    // without writing: false, with lastError(), when a step refuses; a stop (EException) raised
    // by a handler reaches the caller.
    bool checkRecord();
    // Reads the current row again by its key, to show what the database wrote besides the
    // data set (triggers, other workstations). Only while browsing; false when the row cannot
    // be read (it keeps its values then).
    bool RefreshRecord();

    // Batch updates (the batch-optimistic lock type): posts and deletes change only the rows
    // in memory and are kept; UpdateBatch writes them all, in their order, in one transaction
    // (all or nothing; on failure they stay kept, and failedRow() holds the row refused), then
    // gives the rows on screen the keys the database numbered; CancelBatch drops them and reads
    // the rows again.
    bool eBatchUpdates = false;
    bool hasPendingUpdates() const { return !m_pending.isEmpty(); }
    // Kept updates, or a record being typed, that closing would lose.
    bool hasUnsentChanges() const;
    bool UpdateBatch();
    void CancelBatch();
    const QVariantList &failedRow() const { return m_failedRow; }
    const SqlFailure &lastError() const { return m_lastError; }
    // The refusal of a change or delete whose row another workstation changed or deleted.
    static QString ConflictText();
    // The refusal of a header move while its lines are kept.
    static QString UnsentLinesText();

    // Orders the rows in memory by a field (every row is read first; texts in Turkish order,
    // empty values first). Used instead of a new SELECT while updates are kept, which a
    // re-read would lose.
    bool sortRows(const QString &fieldName, bool descending);

    // The table to write to: eTableName, else the word after "FROM " in the command text.
    QString TableNameFind() const;
    // Draws the next number of the table's counter (SAYACLAR).
    int SayacBul();
    // Adds declared fields that the table lacks, then opens. Always false.
    bool AlterTable();
    // After a failed post on a primary key: offers to re-seed the table's counter and gives the
    // first field a new number; "... Hatası Düzeltildi" is shown only when that worked. False
    // when the failure is of another kind.
    bool RepairCounter(const SqlFailure &failure);

    // Event points
    DataSetHooks beforeOpen, afterOpen, beforeClose, afterClose, beforeScroll, afterScroll;
    DataSetHooks beforeInsert, afterInsert, onNewRecord, beforeEdit, afterEdit;
    DataSetHooks beforePost, afterPost, beforeCancel, afterCancel, beforeDelete, afterDelete;
    DataSetErrorHooks onPostError, onDeleteError;
    // A field of the record being edited took another value (the field's OnChange); a handler
    // may set further fields, and a stop it raises reaches whoever set the value.
    FieldChangeHooks onFieldChange;
    // After a save transaction rolled back and gave the data set back its rows and state.
    DataSetHooks afterRestore;

signals:
    // Row notifications for models: each "about to" comes before the change, the other after.
    void aboutToReset();
    void resetDone();
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void rowChanged(int row);
    // The text for the user when the list was cut short (readCutShort()).
    void readingCutShort(const QString &text);

private:
    friend class TField;
    friend class TSaveTransaction;
    QVariant fieldValue(const TField &field) const;
    QVariant fieldOldValue(const TField &field) const;
    void setFieldValue(const TField &field, const QVariant &value);

    struct Composition;
    SelectSpec buildSpec() const;
    // What an opening would run now, without changing the data set; `fresh` composes from the
    // properties even when a composed text is kept.
    Composition currentComposition(const SqlDialect &dialect, bool fresh) const;
    bool setBoundFilter(QString *property, const QString &prefix, const QString &condition,
                        const QVariantList &binds);
    bool prepareOpen(Composition *composition);
    bool startReading(const Composition &composition);
    bool bindFields();
    void bindCalculatedFields();
    void remapRows(QList<QVariantList> &rows) const;
    void calculateRows(QList<QVariantList> &rows);
    void appendRows(QList<QVariantList> &rows);
    bool fetchBlock(int rows);
    void fetchAll();
    void drainReader(bool keepReading);
    void stopReader();
    void setFailure(SqlErrorKind kind, const QString &text);
    void cutShort(const SqlFailure &failure);

    bool startInsert(bool atEnd);
    void numberNewRecord();
    bool prepareWrite();
    bool numberIfMissing();
    void reportError(bool posting);
    void applyZeroDefaults();
    void applyBranch(bool onlyWhenEmpty);
    bool writeRecord(bool inserting, const QVariantList &oldRow, QVariantList &newRow);
    bool writeDelete(const QVariantList &row);
    bool execWrite(const QString &sql, const QVariantList &binds, SqlQuery &single,
                   SqlQuery **used);
    QString writableTable(TableInfo *info);
    QString keyText(const QVariantList &row) const;
    QList<int> keyColumns() const;
    bool numbersFirstField() const;
    void leaveEditState();
    void scrolled();

    void linkToMaster();
    void unlinkFromMaster();
    void masterMoved(bool sameRecord);
    void relinkTo(const QVariant &value);
    QVariant masterValue() const;

    QPointer<TVorlindDB> m_db; // the connection may end first
    QString m_commandText;
    QVariantList m_commandBinds;
    QString m_openedSql; // the statement and values the open rows were read with
    QVariantList m_openedBinds;
    std::unique_ptr<SelectSpec> m_keptSpec; // the composition behind a kept command text
    QHash<QString, QVariant> m_params;
    QStringList m_keyFields;

    std::vector<std::unique_ptr<TField>> m_allFields;
    std::vector<TField *> m_fields;
    QList<int> m_resultColumns; // result column of each active field
    bool m_remapRows = false;   // declared fields: rows are rearranged into field order
    QStringList m_tableKey;     // primary key of the table read from the catalogue
    std::shared_ptr<const TableInfo> m_openedTable; // the table read at opening

    std::unique_ptr<DataSetReader> m_reader;
    QList<QVariantList> m_rows;
    QSet<QString> m_postedKeys; // rows this data set wrote; not taken again from later blocks
    int m_nextBlock = 100;
    bool m_cutShort = false;

    State m_state = State::Inactive;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    QVariantList m_editRow;
    QVariantList m_oldRow;
    bool m_modified = false;
    SqlFailure m_lastError;

    struct PendingUpdate
    {
        enum Kind { Insert, Modify, Delete } kind;
        QVariantList oldRow;
        QVariantList newRow;
        friend bool operator==(const PendingUpdate &, const PendingUpdate &) = default;
    };
    QList<PendingUpdate> m_pending;
    QVariantList m_failedRow;
    // Statements prepared while UpdateBatch runs, by their text.
    std::unique_ptr<std::unordered_map<QString, std::unique_ptr<SqlQuery>>> m_preparedWrites;

    // What a save transaction gives back when it rolls back.
    struct Snapshot
    {
        State state = State::Inactive;
        int current = -1;
        bool eof = true;
        bool bof = true;
        QVariantList editRow;
        QVariantList oldRow;
        bool modified = false;
        QList<QVariantList> rows;
        QSet<QString> postedKeys;
        QList<PendingUpdate> pending;
        QVariant linkedValue;
        int openings = 0;
    };
    Snapshot takeSnapshot() const;
    // False when the data set still holds just that (nothing to give back).
    bool restoreSnapshot(const Snapshot &snapshot);
    int m_openings = 0;               // openings so far: a snapshot knows whether it was re-read
    int m_saves = 0;                  // save transactions this data set is enlisted in
    QList<QVariantList> m_readInSave; // rows read from the database during those saves
    QList<std::pair<bool, SqlFailure>> m_heldErrors; // (post?, failure) reported after a save

    QPointer<TDDSet> m_master;
    QString m_masterField;
    QString m_detailField;
    int m_masterScrollHook = 0;
    int m_masterPostHook = 0;
    int m_masterCloseHook = 0;
    int m_masterLeaveHook = 0;
    QVariant m_linkedValue;
};

// The column type AlterTable adds for a field; empty when the kind has none. On SQL Server the
// texts are "NVarChar (n)", "NText", "IMAGE", "SMALLINT", "INTEGER", "FLOAT", "DATETIME", "BIT".
QString AlterColumnType(const SqlDialect &dialect, FieldKind kind, int size);

Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::FilterOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDDSet::UpdateKinds)
