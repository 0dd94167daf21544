#pragma once

#include "stdforms/ui/StdDev.h"

struct PlanningRow;
class QCheckBox;

// "Planlama": the movements of the cash desks and banks (QKPM_CARIISLEM on their KASA or BANKA
// side) between the two dates of the date bar, planned rows painted light red, with the balance
// panel of the range under the list. "Ekle" and "Yenile" go through the payment dialog; the
// menu realises the selected rows or moves them to another date, "Sil" deletes planned rows
// (optionally keeping a copy in CARIISLYEDEK). Each command checks every selected row before it
// writes, and writes all of them in one transaction.
class TFPlan : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFPlan(QWidget *parent = nullptr);

    QCheckBox *CBSadecePlanlananlar;
    QLineEdit *EAcilisDevri;
    QLineEdit *EDonemBorc;
    QLineEdit *EDonemAlacak;
    QLineEdit *EDonemBakiye;
    QLineEdit *EKapanisDevri;
    QAction *AGerceklesti;
    QAction *ATopluTarih;

    void Filitrele() override;
    void addListConditions(BoundText &conditions) override;
    void AEkleExecute() override;
    void AYenileExecute() override;
    void ASilExecute() override;
    bool editsInList() const override { return false; }

    // "Seçili Satırları Gerçekleşti Konumuna Al".
    void GerceklestiExecute();
    // "Toplu halde tarih değiştirme".
    void TopluTarihExecute();

private:
    void buildList();
    void buildBalancePanel();
    void showBalance();
    // The selected rows (the current one when none is selected).
    QList<PlanningRow> selectedPlanningRows();
    QString captionSection() const;
};

// Registers TFPlan.
void RegisterPlanForm();
