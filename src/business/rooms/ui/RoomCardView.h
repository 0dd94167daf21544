#pragma once

#include <QListView>
#include <QPointer>

class DataGrid;
class TDDSet;

// The card view of the room share status: a flow of small room tiles over the list grid's rows
// (room number centred, then block, floor and shares left; type, position, view, total and
// sold in the tip). Rooms with no share left are red unless selected. The current tile follows
// the data set's current record and moves it; a double click or Enter activates the tile.
class RoomCardView : public QListView
{
    Q_OBJECT
public:
    explicit RoomCardView(DataGrid *grid, QWidget *parent = nullptr);
    ~RoomCardView() override;

    static constexpr int CardWidth = 62;
    static QSize cardSize(const QFontMetrics &metrics);

signals:
    void rowActivated(int row);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void followDataSet();

    QPointer<DataGrid> m_grid;
    QPointer<TDDSet> m_dataSet;
    int m_scrollHook = 0;
    bool m_following = false;
};
