/*
 * Exposes a TDDSet as a flat Qt table model that mirrors the set's loaded row count and field
 * count. Those counts change only when the set's signals announce a change. Each announced change
 * is passed on as begin and end model notifications, run inside notify so that fetch requests
 * arriving during a notification are refused. Secret columns are masked for display and blanked
 * for editing. Cell edits go through the set's setCurrentRow, edit and post cycle, and sorting
 * either reorders kept rows or reopens the set with a new eOrder. Every error reaches views
 * through the failed signal.
 */
#include "core/dataset/DataSetModel.h"

#include "core/Secrets.h"
#include "core/dataset/CatchStop.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"

DataSetModel::DataSetModel(TDDSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataSet(dataSet)
{
    connect(dataSet, &TDDSet::aboutToReset, this,
            [this] { notify([this] { beginResetModel(); }); });
    connect(dataSet, &TDDSet::resetDone, this, [this] {
        // Counts and secrecy are read after the set has reset but before endResetModel, so views
        // that ask during the end notification already see the new shape.
        takeCounts();
        readSecrecy();
        notify([this] { endResetModel(); });
    });
    connect(dataSet, &TDDSet::rowsAboutToBeAppended, this,
            [this](int first, int last) { notify([&] { beginInsertRows({}, first, last); }); });
    connect(dataSet, &TDDSet::rowsAppended, this, [this] {
        takeCounts();
        notify([this] { endInsertRows(); });
    });
    connect(dataSet, &TDDSet::rowAboutToBeInserted, this,
            [this](int row) { notify([&] { beginInsertRows({}, row, row); }); });
    connect(dataSet, &TDDSet::rowInserted, this, [this] {
        takeCounts();
        notify([this] { endInsertRows(); });
    });
    connect(dataSet, &TDDSet::rowAboutToBeRemoved, this,
            [this](int row) { notify([&] { beginRemoveRows({}, row, row); }); });
    connect(dataSet, &TDDSet::rowRemoved, this, [this] {
        takeCounts();
        notify([this] { endRemoveRows(); });
    });
    connect(dataSet, &TDDSet::rowChanged, this, [this](int row) {
        // Changes to rows outside the loaded range, or with no columns, are not reported.
        if (row >= 0 && row < m_rows && m_columns > 0)
            emit dataChanged(index(row, 0), index(row, m_columns - 1));
    });
    // A list cut short must not look complete.
    connect(dataSet, &TDDSet::readingCutShort, this, &DataSetModel::failed);
    connect(dataSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        // Zero counts make data, flags, setData, sort and the column headers return before
        // touching the data set.
        m_rows = m_columns = 0;
        m_secrecy.clear();
        notify([this] { endResetModel(); });
    });
    takeCounts();
    readSecrecy();
}

void DataSetModel::notify(const std::function<void()> &end)
{
    // Views and testers react to the start and end of a change; asking for more rows from
    // inside those notifications would nest a second change in the first.
    m_notifying = true;
    end();
    m_notifying = false;
}

void DataSetModel::takeCounts()
{
    const bool active = m_dataSet && m_dataSet->isActive();
    // Only rows already read are counted; the rest arrive through fetchMore.
    m_rows = active ? m_dataSet->loadedRowCount() : 0;
    m_columns = active ? m_dataSet->fieldCount() : 0;
}

void DataSetModel::readSecrecy()
{
    // Each column gets one verdict: always masked for secret names, or checked row by row when a
    // KEYNAME column exists and the column holds setting values. Anything else is never masked.
    m_secrecy.clear();
    const TField *keyName
        = m_columns > 0 ? m_dataSet->findField(QStringLiteral("KEYNAME")) : nullptr;
    for (int c = 0; c < m_columns; ++c) {
        const QString &name = m_dataSet->field(c)->name();
        m_secrecy.append(IsSecretColumn(name)                    ? Secrecy::Always
                         : keyName && IsSettingValueColumn(name) ? Secrecy::ByKeyName
                                                                 : Secrecy::None);
    }
}

bool DataSetModel::isSecret(int row, int column) const
{
    switch (m_secrecy.value(column, Secrecy::None)) {
    case Secrecy::None:
        return false;
    case Secrecy::Always:
        return true;
    case Secrecy::ByKeyName: {
        const TField *keyName = m_dataSet->findField(QStringLiteral("KEYNAME"));
        // Example: in a row whose KEYNAME names a password setting, the value column is masked; in
        // other rows it is shown.
        return keyName && IsPasswordSetting(m_dataSet->rowValue(row, keyName->index()).toString());
    }
    }
    return false;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns || !m_dataSet)
        return {};
    const TField *field = m_dataSet->field(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (isSecret(index.row(), index.column()))
            return MaskedSecretText(m_dataSet->rowValue(index.row(), index.column()));
        return FieldText(m_dataSet->rowValue(index.row(), index.column()), field->kind());
    case Qt::EditRole:
        // A secret is typed anew, never shown for editing.
        if (isSecret(index.row(), index.column()))
            return QString();
        return m_dataSet->rowValue(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Numbers are right-aligned, except Boolean fields.
        if (field->isNumeric() && field->kind() != FieldKind::Boolean)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        return {};
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_columns || !m_dataSet)
        return {};
    const TField *field = m_dataSet->field(section);
    return field->displayLabel.isEmpty() ? field->name() : field->displayLabel;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns || !m_dataSet)
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const TField *field = m_dataSet->field(index.column());
    // A cell is editable only when the set allows modification and the field is neither an
    // identity column nor read-only.
    if (m_dataSet->eAllowedUpdateKinds.testFlag(TDDSet::ukModify) && !field->isIdentity()
        && !field->readOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    TDDSet &ds = *m_dataSet;
    bool posted = false;
    QString error;
    const bool ran = CatchStop(
        [&] {
            // If moving to the row or starting the edit fails, the lambda returns quietly. No
            // error is set then, so no cancel follows and setData just returns false.
            if (!ds.setCurrentRow(index.row()) || !ds.edit())
                return;
            ds.field(index.column())->setValue(value);
            posted = ds.post();
            if (!posted)
                error = ds.lastError().text;
        },
        &error);
    if (posted)
        return true;
    // After an abort or a failed post, cancel brings the set out of edit state so it is not left
    // half-edited. Any error from the cancel itself is ignored.
    if (!ran || !error.isEmpty()) {
        QString cancelError;
        CatchStop([&] { ds.cancel(); }, &cancelError);
        if (!error.isEmpty())
            emit failed(error);
    }
    return false;
}

bool DataSetModel::canFetchMore(const QModelIndex &parent) const
{
    // Refused during a notification, so a second change cannot nest inside the first.
    return !parent.isValid() && !m_notifying && m_dataSet && m_dataSet->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex &parent)
{
    if (parent.isValid() || m_notifying || !m_dataSet)
        return;
    // (a list cut short has told it already)
    if (m_dataSet->fetchMore(fetchBlockRows) == 0 && m_dataSet->lastError().failed()
        && !m_dataSet->readCutShort())
        emit failed(m_dataSet->lastError().text);
}

void DataSetModel::sort(int column, Qt::SortOrder order)
{
    // Sorting is offered only for sets that name a table.
    if (!m_dataSet || column < 0 || column >= m_columns || m_dataSet->eTableName.isEmpty())
        return;
    TDDSet &ds = *m_dataSet;
    QString error;
    CatchStop(
        [&] {
            if (!ds.checkBrowseMode()) {
                error = ds.lastError().text;
                return;
            }
            // Kept updates would be lost by a new SELECT: the rows are sorted where they are.
            if (ds.hasPendingUpdates()) {
                ds.sortRows(ds.field(column)->name(), order == Qt::DescendingOrder);
                return;
            }
            // Example: descending on column TUTAR sets eOrder to "[TUTAR] DESC", and the set is
            // then closed, its command text cleared and reopened.
            ds.eOrder = QLatin1Char('[') + ds.field(column)->name() + QLatin1Char(']')
                        + (order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
            ds.close();
            ds.setCommandText({});
            if (!ds.open())
                error = ds.lastError().text;
        },
        &error);
    if (!error.isEmpty())
        emit failed(error);
}
