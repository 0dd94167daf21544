#pragma once

#include "stdforms/ui/DataEditors.h"
#include "stdforms/ui/Simple.h"

class QPushButton;
class TDDSet;

// "Ödeme Al": records or edits one account movement, a collection credited to an account and
// paid into a counter account (PaymentEntry.h says how callers open it). The movement is read
// by the business text PaymentFilter when the dialog shows: the movement it names is edited, an
// empty text (or a movement deleted meanwhile) starts a new one, proposed as the payment of the
// invoice form's invoice when that form is open. "&Kaydet" checks and saves it, ending the
// dialog with 1; a refusal is shown and the dialog stays open with what was typed. "&Vazgeç"
// drops the changes.
class TFOdemeAl : public TFSimple
{
    Q_OBJECT
public:
    explicit TFOdemeAl(QWidget *parent = nullptr);

    TDDSet *tOdeme;
    TDataSource *dsOdeme;
    QPushButton *BtnCari;
    TDBLookupCombo *LCARI1;
    TDBComboBox *ISLTUR;
    TDBEdit *EVRAKNO;
    TDBEdit *ACIKLAMA;
    TDBMoneyEdit *ALACAK;
    TDBLookupCombo *LCARI2;
    TDBEdit *OZELKOD;
    TDBEdit *DOVIZ;
    TDBCheckBox *GERCEKLESTI;
    TDBDateEdit *TARIH;

    // "Cari Hesap": the account chosen from the account cards.
    void CariSecExecute();

    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildEditors();
    void openMovement();
    // The checks and the save; false (with the reason shown) when the movement was not saved.
    bool save();

    bool m_opened = false;
};
