#pragma once

#include "currency/ExactDecimal.h"

#include <QDate>
#include <QList>
#include <QString>

// Storing the rates read from the Central Bank's page. The published rate p of the chosen
// kind gives: KUR1 = p ÷ (1 + c/100) rounded half away from zero to n decimals, KUR2 =
// p × (1 + c/100) exactly, KUR3 = KUR4 = p (c the commission percentage, n the decimals).

struct ImportSettings
{
    int commission = 3; // "Kur", "Doviz Kurları Alıs ve Satis Komisyon Oranı Yuzdesi"
    int decimals = 4;   // "Kur", "Yuvarlama Virgulden Sonraki Basamak Sayisi"
    int kind = 1;       // which published rate: 1 forex buying .. 4 banknote selling
    QString problem;    // a setting out of its range, in Turkish; empty when all are usable
};
// Texts that are not whole numbers keep the defaults; a commission outside 0..100 or decimals
// outside 0..8 are a problem (nothing may be imported with them); a kind outside 1..4 is 1.
ImportSettings ReadImportSettings();

struct StoredRates
{
    ExactDecimal kur1;
    ExactDecimal kur2;
    ExactDecimal kur3;
    ExactDecimal kur4;
};
std::optional<StoredRates> ComputeStoredRates(const ExactDecimal &published, int commission,
                                              int decimals);

struct RateText
{
    QString code; // the code rates are stored under
    QString text; // as read from the page or typed
};
struct PublishedRate
{
    QString code;
    ExactDecimal value;
};
// Reads every non-empty text as a positive number; empty texts (currencies missing from the
// page) are left out. The first text that is not one stops everything: false, with a message
// naming its currency.
bool ReadPublishedRates(const QList<RateText> &texts, QList<PublishedRate> *rates, QString *error);

// The code the euro's rates are stored under: the first currency code beginning with "EUR".
// Empty when there is none.
QString EuroCode();
// The euro row "EURO" (name "EURO", Central Bank code "EUR") when no code begins with "EUR".
void EnsureEuroCurrency();

struct ImportOutcome
{
    bool ok = false;
    int inserted = 0;
    int existing = 0; // currencies that had rates on the day already (left as they were)
    QString error;
};
// In one transaction: the imported currencies missing from DOVIZ are added, then each rate is
// stored under `day` unless its currency has a row on that day. All or nothing.
ImportOutcome ImportRates(const QDate &day, const QList<PublishedRate> &rates,
                          const ImportSettings &settings);
