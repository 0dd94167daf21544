/*
 * Builds a check-list dialog and offers choose, which fills it from Items, runs it modally and
 * maps the ticked rows back to their keys. setItems and checkedItems work by item text, while
 * choose works by row position, so keys stay right even when texts repeat.
 */
#include "stdforms/ui/LCSecim.h"

#include "stdforms/ui/DialogLook.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFLCSecim::TFLCSecim(QWidget *parent)
    : TFormML(parent)
{
    setObjectName(QStringLiteral("FLCSecim"));
    setWindowTitle(QStringLiteral("Liste"));
    LBaslik = new QLabel(QStringLiteral("Listeden Seçip Aktar Tuşuna Basınız..."), this);
    LBaslik->setObjectName(QStringLiteral("LBaslik"));
    CLB = new QListWidget(this);
    CLB->setObjectName(QStringLiteral("CLB"));
    CLB->setMinimumSize(320, 280);
    CBTumu = new QCheckBox(QStringLiteral("&Tümünü Seç"), this);
    CBTumu->setObjectName(QStringLiteral("CBTumu"));
    // Toggling the box sets every row to match it; ticking or unticking rows by hand does not
    // change the box.
    connect(CBTumu, &QCheckBox::toggled, this, [this](bool all) {
        for (int i = 0; i < CLB->count(); ++i)
            CLB->item(i)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    });
    QList<QPushButton *> buttons;
    QFrame *band
        = CreateButtonBand(this,
                           {{QStringLiteral("Seçili Olanları &Aktar"), QStringLiteral("BtnAktar")},
                            {QStringLiteral("&Kapat"), QStringLiteral("BtnKapat")}},
                           &buttons);
    BtnAktar = buttons.at(0);
    BtnKapat = buttons.at(1);
    BtnAktar->setIcon(DialogIcon(DialogIconKind::Save));
    BtnKapat->setIcon(DialogIcon(DialogIconKind::Close));
    connect(BtnAktar, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(12, 12, 12, 12);
    content->addWidget(LBaslik);
    content->addWidget(CLB, 1);
    content->addWidget(CBTumu);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(content, 1);
    layout->addWidget(band);
}

void TFLCSecim::setItems(const QStringList &items, const QStringList &checked)
{
    CLB->clear();
    for (const QString &text : items) {
        auto *item = new QListWidgetItem(text, CLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Earlier rows are gone; ticks are matched by text, so every row whose text is listed
        // starts ticked, duplicates included.
        item->setCheckState(checked.contains(text) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TFLCSecim::checkedItems() const
{
    QStringList checked;
    for (int i = 0; i < CLB->count(); ++i) {
        if (CLB->item(i)->checkState() == Qt::Checked)
            checked.append(CLB->item(i)->text());
    }
    return checked;
}

std::optional<QStringList> TFLCSecim::choose(const QString &caption, const QList<Item> &items)
{
    TFLCSecim dialog(MessageParent());
    // An empty caption keeps the title Liste.
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    QStringList texts;
    QStringList ticked;
    for (const Item &item : items) {
        texts.append(item.text);
        if (item.ticked)
            ticked.append(item.text);
    }
    dialog.setItems(texts, ticked);
    // Kapat or closing the window gives nullopt; Aktar with nothing ticked gives an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QStringList keys;
    // Row i was made from items[i], so its key is taken by index; the bound on both sizes keeps
    // the pairing in range.
    for (int i = 0; i < dialog.CLB->count() && i < items.size(); ++i) {
        if (dialog.CLB->item(i)->checkState() == Qt::Checked)
            keys.append(items.at(i).key);
    }
    return keys;
}
