#pragma once

#include "stdforms/ui/Simple.h"

class QButtonGroup;
class QComboBox;
class QLineEdit;

// "Ekran ve Yazici Ayarlari": the workstation's screen font, page printer and raw printer
// settings and the standard output kind. "Kaydet" stores the settings of this workstation,
// sets the output kind for the session and applies the screen settings to an open output window.
class TFPrnSetup : public TFSimple
{
    Q_OBJECT
public:
    explicit TFPrnSetup(QWidget *parent = nullptr);

    QLineEdit *EEkranFont;
    QComboBox *CBEkranFontSize;
    QComboBox *CBWinSatir;
    QLineEdit *EWinFont;
    QComboBox *CBWinFontSize;
    QComboBox *CBDosSatir;
    QLineEdit *EDarYazi;
    QLineEdit *EKoyuYazi;
    QComboBox *CBKodSayfasi;
    QButtonGroup *RGCiktiTuru;

    void save();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load();
    void pickFont(QLineEdit *name, QComboBox *size);
};
