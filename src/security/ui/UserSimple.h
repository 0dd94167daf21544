#pragma once

#include "stdforms/ui/StdDev.h"

class QPushButton;

// "Kullanıcı Tanımları": the user rows of USER. The password is never a column here: it is not
// read, listed, copied or printed; "Şifre Ver" stores a new one as its hash. Printing says that
// these details are not printed. New users start at level 7; deleting a user removes its rights
// rows with it. "Grup" opens the user's group, or chooses one for a user without a group.
class TFUserSimple : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFUserSimple(QWidget *parent = nullptr);

    TDBEdit *EKODU;
    TDBEdit *EGRUBU;
    TDBLookupCombo *LGRUPADI;
    QPushButton *BtnGrup;
    QAction *mnuSifreVer;

    void BtnGrupClick();
    // Asks the new password twice (masked, in upper case as the sign-in types it) and stores
    // its hash for the current user; an empty one removes the password after a question.
    void SifreVerExecute();

private:
    void buildRecordPage();
};
