#pragma once

#include "stdforms/ui/FormML.h"
#include "stdforms/ui/LCSecim.h"
#include "stdforms/ui/Simple.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

// The small choices around reports.

// "Çıktı Türünü Seçiniz": the output kind of a list report (0..5). Shows OutputKind(); "&Raporla"
// stores the choice in OutputKind() and closes with Accepted, "&Kapat" with Rejected.
class TFLCTuru : public TFormML
{
    Q_OBJECT
public:
    explicit TFLCTuru(QWidget *parent = nullptr);

    QGroupBox *RGCiktiTuru;
    QButtonGroup *Choices;
    QPushButton *BtnRaporla;
    QPushButton *BtnKapat;

    int chosenKind() const;
};
// Asks for the output kind; false when the user closed the dialog.
bool AskOutputKind(QWidget *parent = nullptr);

// "Formu Seçiniz": the record print forms the caller lists in LB. "Seçili Olanı &Hazırla" closes
// with 11, "&Vazgeç" with 10. "+" ("Yeni Rapor Ekle") opens the layout file named in LDosya for
// editing, after the system password.
class TFRPFSec : public TFSimple
{
    Q_OBJECT
public:
    enum Result { Cancelled = 10, Prepare = 11 };
    explicit TFRPFSec(QWidget *parent = nullptr);

    QListWidget *LB;
    QLabel *LDosya; // hidden: the layout file "+" opens
    QToolButton *BtnYeni;

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void openLayout();
};
