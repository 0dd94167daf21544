#pragma once

#include "stdforms/ui/StdDev.h"

class FieldProblemMark;
class QLineEdit;
class QTabWidget;
class QToolButton;

// "Derev Ozira Üye Kartı": the members (guests with DEREVOZIRA = 1) with their record page of
// two tabs, the member's current account (create, choose, clear, open its card and its
// statement) and the jump to the member's contracts. Every save marks the guest as a member;
// the database trigger gives a member without an account one.
class TFDTUye : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFDTUye(QWidget *parent = nullptr);

    QTabWidget *PCUye;
    TDBLookupCombo *LCARI;
    QToolButton *BtnCariSec;
    QToolButton *BtnCariSil;
    QAction *mnuCariKarti;
    QAction *mnuCariHesap;
    QAction *mnuSozlesmeleri;
    QLineEdit *EAra;

    // "Cari Kartı": opens the member's account card, or creates the account when there is
    // none (asked first).
    void CariKartiExecute();
    // "Cari Hesap": the account's statement.
    void CariHesapExecute();
    // "Sözleşmeleri": the member's contracts.
    void SozlesmeleriExecute();
    // The choose button beside "Cari Hesap": another account for the member.
    void CariSecExecute();
    // "X": the member is left without an account (a new one is made when saved, asked first).
    void CariSilExecute();

    // Asks first when the member's account was cleared ("X").
    void AKaydetExecute() override;

    FieldProblemMark *problemMark() const { return m_mark; }

private:
    void buildList();
    void buildRecordPage();
    void beforeMemberPost();
    void confirmClearedAccount();
    void saveBeforeAccountWork();
    void openAccountCard(int accountId);

    FieldProblemMark *m_mark;
};
