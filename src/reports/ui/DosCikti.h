#pragma once

#include "stdforms/ui/FormML.h"

class QPushButton;
class TPrnComboBox;

// "Yazici Seçimi": the raw printer for a job. "Ya&zdir" accepts, "&Vazgeç" cancels.
class TFDosCikti : public TFormML
{
    Q_OBJECT
public:
    explicit TFDosCikti(QWidget *parent = nullptr);

    TPrnComboBox *PCB;
    QPushButton *BtnYazdir;
    QPushButton *BtnVazgec;

    QString selectedPrinter() const;
};

// The printer for a raw job: `preferred` when the list has it (or an entry containing it), else
// the user's choice in TFDosCikti; empty when cancelled.
QString ChooseRawPrinter(const QString &preferred, QWidget *parent);
