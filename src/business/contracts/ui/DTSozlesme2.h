#pragma once

#include "stdforms/ui/StdDev.h"

class FieldProblemMark;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// "DerevOzira Sözleşme": the sale contracts (DTKONTRAT2) with their record page of two tabs
// ("Kontrat", "Detay"), the plan lines of the contract, and the commands around a sale: choose
// or open the member, the salesperson and the room, issue the sale invoice, the contract's
// balance and the member's statement. The contract's own rules (defaults, pricing, commission,
// room, numbers, cancellation, deletion) are those of InstallContractRules. Cancelled contracts
// are painted light red in the list.
//
// Members, staff and accounts are large tables: their names are read by key for what is on
// screen and searched on the server as the user types, never read whole.
class TFDTSozlesme2 : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFDTSozlesme2(QWidget *parent = nullptr);

    QTabWidget *PCSozlesme;
    TDDSet *tPlan;
    DataGrid *PlanGrid;
    QLineEdit *BAKIYE;
    QToolButton *BtnSaticiSec;
    QPushButton *BtnOdaSec;
    QPushButton *BtnOdemePlaniOlustur;
    QPushButton *BtnOdaAnaliz;
    QPushButton *BtnUyeSec;
    QPushButton *BtnKartAc;
    QPushButton *BtnFaturaKes;
    QPushButton *BtnBakiye;
    QPushButton *BtnEkstre;
    QPushButton *BtnCariHesabaAktar;
    QAction *AFormCalismaParametreleri;

    // "Seç": chooses the member (a guest not yet a member is marked as one, asked first).
    void UyeSecExecute();
    // "&Kart Aç": the member's card, or a new member for the contract.
    void KartAcExecute();
    // The list button of "Satış Danışman": chooses the salesperson.
    void SaticiSecExecute();
    // "Oda Seç": chooses the room on the room status form.
    void OdaSecExecute();
    // "Fatura Kes": issues the sale invoice when there is none, then opens it.
    void FaturaKesExecute();
    // "Bakiye": the contract's balance.
    void BakiyeExecute();
    // "Ekstre": the member's account statement.
    void EkstreExecute();
    // "Ödeme Planı Oluştur": the plan lines of the contract's price (none may exist yet).
    void OdemePlaniOlusturExecute();
    // "Cari Hesaba Aktar": the plan lines become planned movements of the member's account, all
    // in one transaction, once per contract; the invoice is offered first when there is none.
    void CariHesabaAktarExecute();
    // "Form Çalışma Parametreleri": the contract settings, after the system password.
    void FormCalismaParametreleriExecute();

    // Refused while the setting forbids deleting contracts, before anything is asked.
    void ASilExecute() override;

    FieldProblemMark *problemMark() const { return m_mark; }

private:
    // The rows of a small table (or of a filtered one: "ACENTA WHERE ...") by their name, in
    // Turkish order.
    static std::shared_ptr<LookupList> ByName(const QString &source, const QString &key,
                                              const QString &text);
    // A key chosen on another form goes into `field` (the record is edited); false when there
    // was none or the record cannot be edited.
    bool chooseInto(const QString &field, const QString &key);
    void buildList();
    void buildRecordPage();
    QWidget *buildContractTab();
    QWidget *buildDetailTab();
    void buildPlanGrid(QWidget *parent);
    void setUpPlanLines();
    // A plan line being changed is kept (its checks may stop).
    void keepPlanLine();
    // Insert and Ctrl+Delete on the plan grid.
    void addPlanLine();
    void deletePlanLine();
    // The contract on screen, saved first when it is being typed; its KONTRATID.
    int savedContractId();
    void afterCopy();
    // The record on screen, edited (a browsing one is put in edit); false when it cannot be.
    bool editRecord();
    TVorlindDB &connection() const;
    QVariant memberAccount() const;
    void showBalance();
    // Names of members or staff may have changed in the form just closed.
    void namesChanged(const QString &editor);

    FieldProblemMark *m_mark;
    bool m_addingPlanLine = false;
    std::shared_ptr<LookupList> m_members;
    std::shared_ptr<LookupList> m_staff;
    std::shared_ptr<LookupList> m_statuses;
    std::shared_ptr<LookupList> m_types;
};
