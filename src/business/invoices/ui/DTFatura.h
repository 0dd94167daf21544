#pragma once

#include "business/invoices/InvoiceRecord.h"
#include "business/invoices/OpenInvoice.h"
#include "stdforms/ui/StdDev.h"

#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

// "Vorlind DerevOzira Fatura": invoices (FATURA) with their lines (FATISL) typed under the
// header. The totals are recomputed from the lines (FaturaToplamBul, InvoiceTotals.h) whenever a
// line is kept or deleted, a discount or addition changes, and before the invoice is saved; a
// line or a save that would make the grand total negative is refused before anything is
// written. "Kaydet" writes the header, its lines and its totals in one transaction.
//
// Under the lines: "Ek Bilgiler" (groupings, currency, dealer and sales representative), "Ödeme
// Sekli" (the payments of the invoice, added, edited and deleted through the payment dialog,
// read only while that tab is shown), "Ind. ve Ekler" (invoice discounts and additions), "KDV ve
// Kom" (the VAT summary per rate) and "Açiklamalar"; beside them the totals. While the form
// exists, the payment dialog proposes a payment of the invoice it shows.
class TFDTFatura : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFDTFatura(QWidget *parent = nullptr);

    TDDSet *tFatIsl;
    TDDSet *tOdeme;
    QTabWidget *PCAlt;
    QWidget *TSEkBilgiler;
    QWidget *TSOdeme;
    QWidget *TSIndirim;
    QWidget *TSKDV;
    QWidget *TSAciklama;
    DataGrid *GOdeme;
    QTableWidget *GKDV;
    QPushButton *BtnOdemeEkle;
    QPushButton *BtnOdemeSil;
    QPushButton *BtnOdemeYenile;
    QLabel *LToplamOdeme;
    QLabel *LKalanOdeme;

    // The five-decimal rounding: the setting "Kusurati 5 haneye yuvarla" of this form's caption.
    bool fiveDecimals() const;
    double FrYTL(double x) const;
    // Recomputes the header's totals from the lines; stops (EException) when the grand total
    // would be negative.
    void FaturaToplamBul();

    // Amounts on this form: "###,###.##".
    static QString AmountFormat() { return QStringLiteral("###,###.##"); }

    void OdemeEkleExecute();
    void OdemeSilExecute();
    void OdemeYenileExecute();

    // The invoice on screen as the payment dialog reads it; nullopt while none is saved.
    std::optional<OpenInvoice> openInvoice() const;

    void AKaydetExecute() override;
    bool acceptsRowDelete() override;

private:
    void buildList();
    void buildRecordPage();
    QWidget *buildTotalsPanel(QWidget *parent);
    void buildTabs(QWidget *parent);
    void buildExtraTab();
    void buildPaymentsTab();
    void buildDiscountsTab();
    void buildVatTab();
    void buildNotesTab();
    void installRules();
    // The totals of the lines as they would be with the current line typed, kept or left out;
    // stops when they are negative.
    void refuseNegative(CurrentLine current);
    // A value of the header the totals or the account copy read changed: both follow it.
    void headerChanged();
    void tabChanged();
    void reopenPayments();
    void showVatSummary();
    TVorlindDB &connection() const;

    bool m_applying = false;
    QVariant m_account;
    QVariantList m_totalsInput;
};
