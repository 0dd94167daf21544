#pragma once

#include "stdforms/ui/StdDev.h"

// "Gunluk Kur Girisi": the daily rates (DOVIZISL), newest first, with the standard form's date
// bar on TARIH ("İlk Tarih : " / "Son Tarih : ") that limits the list and names the day the
// commands work on:
// F2 copies that day's rates to the working day, F3 imports rates from the Central Bank's page
// (TFKurOku), F4 copies that day's rates to the day after. Copies keep the rows a currency
// already has on the target day. A currency has one row per day: a second one is refused
// when saved.
class TFKurGir2 : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFKurGir2(QWidget *parent = nullptr);

    QAction *mnuBuguneKopyala;
    QAction *mnuMerkezBankasindanAl;
    QAction *mnuYarinaKopyala;

    void KurlariBuguneKopyala();
    void KurlariMerkezBankasindanAl();
    void YarinaKopyala();

private:
    void copyRates(const QDate &from, const QDate &to);
    void refuseSecondRowOfDay(TDDSet &ds);
};
