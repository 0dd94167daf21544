#include "stdforms/ui/LCSecim.h"

#include "stdforms/ui/DialogLook.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFLCSecim::TFLCSecim(QWidget *parent)
    : QDialog(parent)
    , LCList(new QListWidget(this))
{
    setObjectName(QStringLiteral("FLCSecim"));
    setWindowTitle(QStringLiteral("Liste"));
    resize(340, 420);
    LCList->setObjectName(QStringLiteral("LCList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *listBox = new QVBoxLayout;
    listBox->setContentsMargins(8, 8, 8, 8);
    listBox->addWidget(LCList);
    layout->addLayout(listBox, 1);
    QList<QPushButton *> buttons;
    layout->addWidget(CreateButtonBand(this,
                                       {{QStringLiteral("&Tamam"), QStringLiteral("BtnTamam")},
                                        {QStringLiteral("&Vazgeç"), QStringLiteral("BtnVazgec")}},
                                       &buttons));
    buttons.at(0)->setDefault(true);
    connect(buttons.at(0), &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.at(1), &QPushButton::clicked, this, &QDialog::reject);
    connect(LCList, &QListWidget::itemActivated, this, [](QListWidgetItem *item) {
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    });
}

void TFLCSecim::setItems(const QStringList &items, const QList<bool> &ticked)
{
    LCList->clear();
    for (qsizetype i = 0; i < items.size(); ++i) {
        auto *item = new QListWidgetItem(items.at(i), LCList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(ticked.value(i) ? Qt::Checked : Qt::Unchecked);
    }
    if (LCList->count() > 0)
        LCList->setCurrentRow(0);
}

QList<bool> TFLCSecim::ticked() const
{
    QList<bool> out;
    for (int i = 0; i < LCList->count(); ++i)
        out.append(LCList->item(i)->checkState() == Qt::Checked);
    return out;
}

std::optional<QStringList> TFLCSecim::choose(const QString &caption, const QList<Item> &items)
{
    TFLCSecim dialog(MessageParent());
    if (!caption.isEmpty())
        dialog.setWindowTitle(caption);
    QStringList texts;
    QList<bool> ticked;
    for (const Item &item : items) {
        texts.append(item.text);
        ticked.append(item.ticked);
    }
    dialog.setItems(texts, ticked);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QList<bool> answer = dialog.ticked();
    QStringList keys;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (answer.value(i))
            keys.append(items.at(i).key);
    }
    return keys;
}
