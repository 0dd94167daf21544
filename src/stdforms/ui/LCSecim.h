#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QListWidget;

// "Liste": a list of items to tick, for the branch box and the mandatory fields. "Tamam" keeps
// the ticks, "Vazgeç" (or Escape) changes nothing. Space ticks the current item.
class TFLCSecim : public QDialog
{
    Q_OBJECT
public:
    explicit TFLCSecim(QWidget *parent = nullptr);

    QListWidget *LCList;

    void setItems(const QStringList &items, const QList<bool> &ticked);
    QList<bool> ticked() const;

    // One item to tick: what it stands for, its text and whether it starts ticked.
    struct Item
    {
        QString key;
        QString text;
        bool ticked = false;
    };
    // Shows the dialog modally; the keys of the ticked items, in list order, when "Tamam" was
    // pressed; nullopt otherwise.
    static std::optional<QStringList> choose(const QString &caption, const QList<Item> &items);
};
