#pragma once

#include "stdforms/ui/StdDev.h"

class QTabWidget;

// "Form Listesi": the design rows of the forms (FORMLAR) on the pages "Genel", "Kodlar",
// "Metodlar" and "Detay Tablo", with each form's per-control rows (FORMDETAY) in the detail
// view. Boxes labelled as a prohibition ("Listeden Giriş Yapılamasın") store it: ticked means
// not allowed. "Kayıt Sayfası Aktif" drives KAYITSAYFASIAKTIF, the switch the forms read.
class TFFormList : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFFormList(QWidget *parent = nullptr);

    QTabWidget *PCFormList;
    TDDSet *tFormDetay;
    QPushButton *BtnDetaySil;

    // "Tüm Tasarlanan Alanlar Silinecektir": deletes the current form's FORMDETAY rows.
    void DetaySilExecute();

private:
    QWidget *page(const QString &name, const QString &caption);
};
