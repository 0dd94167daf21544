#pragma once

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>

class TDDSet;

// A grid's view of a data set: rows are read from the data set as the view scrolls
// (canFetchMore / fetchMore), a click on a header re-opens the data set ordered by that column on
// the server, and an edited cell is posted through the data set. Secrets (core/Secrets.h) show
// as the mask and start empty when edited. Failures are not shown here: failed() carries the
// text to the window.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(TDDSet *dataSet, QObject *parent = nullptr);

    TDDSet *dataSet() const { return m_dataSet; }
    // Rows read per fetchMore().
    int fetchBlockRows = 200;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void failed(const QString &text);

private:
    enum class Secrecy { None, Always, ByKeyName };
    void takeCounts();
    void readSecrecy();
    bool isSecret(int row, int column) const;
    void notify(const std::function<void()> &end);

    QPointer<TDDSet> m_dataSet;
    int m_rows = 0;
    int m_columns = 0;
    bool m_notifying = false;
    QList<Secrecy> m_secrecy; // per column
};
