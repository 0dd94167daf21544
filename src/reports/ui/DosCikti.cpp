/*
 * Dialog for choosing a raw printer from the list that TPrnComboBox holds. With an empty list,
 * "Ya&zdir" is disabled and a notice explains why, so the only way out is to cancel.
 * ChooseRawPrinter first tries to select the preferred printer and returns it without showing the
 * dialog; otherwise it shows the dialog and returns the selection, or an empty string on cancel.
 */
#include "reports/ui/DosCikti.h"

#include "reports/ui/PrnComboBox.h"

#include "stdforms/ui/DialogLook.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFDosCikti::TFDosCikti(QWidget *parent)
    : TFormML(parent)
{
    setObjectName(QStringLiteral("FDosCikti"));
    setWindowTitle(QStringLiteral("Yazici Seçimi"));
    auto *label = new QLabel(QStringLiteral("Lütfen &Yaziciyi Seçiniz :"), this);
    label->setObjectName(QStringLiteral("Label1"));
    PCB = new TPrnComboBox(this);
    PCB->setMinimumWidth(320);
    label->setBuddy(PCB);
    QList<QPushButton *> buttons;
    QFrame *band = CreateButtonBand(this,
                                    {{QStringLiteral("Ya&zdir"), QStringLiteral("BtnYazdir")},
                                     {QStringLiteral("&Vazgeç"), QStringLiteral("BtnVazgec")}},
                                    &buttons);
    BtnYazdir = buttons.at(0);
    BtnVazgec = buttons.at(1);
    BtnYazdir->setIcon(DialogIcon(DialogIconKind::Print));
    BtnVazgec->setIcon(DialogIcon(DialogIconKind::Cancel));
    BtnYazdir->setDefault(true);
    connect(BtnYazdir, &QPushButton::clicked, this, [this] {
        // A click with no printer selected leaves the dialog open instead of accepting.
        if (!selectedPrinter().isEmpty())
            accept();
    });
    connect(BtnVazgec, &QPushButton::clicked, this, &QDialog::reject);
    BtnYazdir->setEnabled(PCB->count() > 0);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 16, 16, 16);
    content->addWidget(label);
    content->addWidget(PCB);
    // The notice is added only when the combo box is already empty at construction.
    if (PCB->count() == 0) {
        auto *none
            = new QLabel(QStringLiteral("Yazdırma sunucusunda tanımlı yazıcı bulunamadı."), this);
        none->setObjectName(QStringLiteral("LYaziciYok"));
        content->addWidget(none);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(content, 1);
    layout->addWidget(band);
}

QString TFDosCikti::selectedPrinter() const
{
    return PCB->selectedPrinter();
}

QString ChooseRawPrinter(const QString &preferred, QWidget *parent)
{
    TFDosCikti dialog(parent);
    // When the preferred printer can be selected, the dialog is never shown. It is still
    // constructed because the combo box inside it holds the printer list.
    if (dialog.PCB->selectPrinter(preferred))
        return dialog.selectedPrinter();
    // Returns an empty string when the dialog is cancelled or closed.
    if (dialog.showModal() != QDialog::Accepted)
        return {};
    return dialog.selectedPrinter();
}
