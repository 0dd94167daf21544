#pragma once

#include "stdforms/ui/FormML.h"

#include <QStringList>

#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// "Liste": a check list the caller fills and reads; "Seçili Olanları &Aktar" closes with
// Accepted, "&Kapat" with Rejected, "&Tümünü Seç" checks or clears every item. Used by the
// reports' choices, the branch box and the mandatory fields of the standard form.
class TFLCSecim : public TFormML
{
    Q_OBJECT
public:
    explicit TFLCSecim(QWidget *parent = nullptr);

    QLabel *LBaslik;
    QListWidget *CLB;
    QCheckBox *CBTumu;
    QPushButton *BtnAktar;
    QPushButton *BtnKapat;

    void setItems(const QStringList &items, const QStringList &checked = {});
    QStringList checkedItems() const;

    // One item to tick: what it stands for, its text and whether it starts ticked.
    struct Item
    {
        QString key;
        QString text;
        bool ticked = false;
    };
    // Shows the dialog modally; the keys of the ticked items, in list order, when "Seçili
    // Olanları Aktar" was pressed; nullopt otherwise.
    static std::optional<QStringList> choose(const QString &caption, const QList<Item> &items);
};
