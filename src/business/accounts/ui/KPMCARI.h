#pragma once

#include "stdforms/ui/StdDev.h"

// "Cari Kartları": the current accounts (KPM_CARI) of members, cash desks, banks and other
// parties, ordered by code. A new card is of the kind "CARI"; "Detay" opens the account's
// statement. A selection returns CARIID.
class TFKPMCARI : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFKPMCARI(QWidget *parent = nullptr);

    // The statement of the current account ("Cari Hesap Detayı").
    void ADetayExecute() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildList();
    void buildRecordPage();
};
