#pragma once

#include "stdforms/ui/StdDev.h"

// "Cari Hesap Detayı": the statement of an account (QKPM_CARIISLEM, opened with the account's
// filter) with the running balance "Bakiye". Planned rows are painted light red. "Ekle" takes a
// new payment and "Yenile" (double click) edits a movement in the payment dialog, or opens the
// invoice of an invoice row; the list is read again when the dialog saved. "Sil" deletes the
// movements of the selected rows, all or none. The list itself is never typed into.
class TFCARIDETAY : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFCARIDETAY(QWidget *parent = nullptr);

    void AEkleExecute() override;
    void AYenileExecute() override;
    void ASilExecute() override;
    bool editsInList() const override { return false; }


private:
    void buildList();
    // Reads the list again and goes back to the row it was on.
    void reopenList();
};
