/*
 * Turns Central Bank rate texts into DOVIZISL rows. ReadImportSettings and ReadPublishedRates
 * check the inputs first, and ComputeStoredRates derives the four stored columns from one
 * published value. ImportRates then works in one transaction: it adds missing DOVIZ rows, skips
 * currencies already rated on the day and inserts the rest in the fixed import order. EuroCode
 * decides which euro code is used, and both it and ImportRates need a connected data module.
 */
#include "currency/RateImport.h"

#include "core/SDM.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "core/settings/Config.h"
#include "currency/DailyRates.h"

namespace {

const QString RateSection = QStringLiteral("Kur");

int intSetting(const QString &key, int defaultValue)
{
    bool ok = false;
    // A text that is not an integer keeps the default; the range is not checked here.
    const int value
        = ReadConfig(RateSection, key, QString::number(defaultValue)).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

struct ImportedCurrency
{
    QString code;
    QString name;
};

// The currencies the import adds when missing, in the order their rates are stored.
QList<ImportedCurrency> importedCurrencies(const QString &euroCode)
{
    return {{QStringLiteral("USD"), QStringLiteral("AMERIKAN DOLARI")},
            {euroCode, euroCode},
            {QStringLiteral("GBP"), QStringLiteral("INGILIZ STERLINI")},
            {QStringLiteral("CHF"), QStringLiteral("ISVICRE FRANGI")},
            {QStringLiteral("DKK"), QStringLiteral("DANIMARKA KRONU")},
            {QStringLiteral("NOK"), QStringLiteral("NORVEC KRONU")},
            {QStringLiteral("SEK"), QStringLiteral("ISVEC KRONU")}};
}

bool addMissingCurrencies(TVorlindDB &db, const QString &euroCode, QString *error)
{
    SqlQuery query(db);
    for (const ImportedCurrency &currency : importedCurrencies(euroCode)) {
        // Each currency is checked and then inserted, so a code already in DOVIZ is left as it is;
        // error must be a valid pointer.
        if (!query.exec(QStringLiteral("SELECT 1 FROM DOVIZ WHERE KODU = ?"), {currency.code})) {
            *error = query.failure().text;
            return false;
        }
        if (query.next())
            continue;
        // TCMBKODU takes at most the first five characters of the code.
        if (!query.exec(QStringLiteral("INSERT INTO DOVIZ (KODU, ADI, TCMBKODU) VALUES (?, ?, ?)"),
                        {currency.code, currency.name, currency.code.left(5)})) {
            *error = query.failure().text;
            return false;
        }
    }
    return true;
}

int sortIndex(const QString &code, const QString &euroCode)
{
    const QList<ImportedCurrency> order = importedCurrencies(euroCode);
    for (int i = 0; i < order.size(); ++i) {
        if (order.at(i).code == code)
            return i;
    }
    // Codes outside the list share the last index, so the stable sort keeps them after the listed
    // ones, in their given order.
    return int(order.size());
}

} // namespace

ImportSettings ReadImportSettings()
{
    ImportSettings settings;
    settings.commission
        = intSetting(QStringLiteral("Doviz Kurları Alıs ve Satis Komisyon Oranı Yuzdesi"), 3);
    settings.decimals = intSetting(QStringLiteral("Yuvarlama Virgulden Sonraki Basamak Sayisi"), 4);
    settings.kind = intSetting(
        QStringLiteral("TCMB den Alinacak Kur Turu (1:Doviz Alis 2:Doviz Satis 3:Ef.Alis "
                       "4:Ef.Satis)"),
        1);
    // An unknown kind is corrected silently, while a bad commission or decimals value is only
    // reported. The commission is checked first, so one problem is named at a time.
    if (settings.kind < 1 || settings.kind > 4)
        settings.kind = 1;
    if (settings.commission < 0 || settings.commission > 100)
        settings.problem = QStringLiteral("Kur komisyon oranı 0 ile 100 arasında olmalıdır.");
    else if (settings.decimals < 0 || settings.decimals > 8)
        settings.problem
            = QStringLiteral("Kur yuvarlama basamak sayısı 0 ile 8 arasında olmalıdır.");
    return settings;
}

std::optional<StoredRates> ComputeStoredRates(const ExactDecimal &published, int commission,
                                              int decimals)
{
    // With p = 36.1234, c = 3 and n = 4, KUR1 is 35.0713 after rounding. KUR2 is 37.207102 at
    // scale 6, where the two extra places hold the ÷100 exactly.
    const std::optional<ExactDecimal> buying
        = ScaledQuotient(published, 100, 100 + commission, decimals);
    const std::optional<ExactDecimal> selling
        = ScaledQuotient(published, 100 + commission, 100, published.scale + 2);
    if (!buying || !selling)
        return std::nullopt;
    return StoredRates{*buying, *selling, published, published};
}

bool ReadPublishedRates(const QList<RateText> &texts, QList<PublishedRate> *rates, QString *error)
{
    rates->clear();
    for (const RateText &entry : texts) {
        if (entry.text.trimmed().isEmpty())
            continue;
        const std::optional<ExactDecimal> value = ParseExactDecimal(entry.text);
        // Zero and negative rates are rejected just like texts that are not numbers.
        if (!value || value->units <= 0) {
            *error = QStringLiteral("%1 kuru geçerli bir sayı değil: \"%2\"")
                         .arg(entry.code, entry.text.trimmed());
            // The list is cleared so a caller never sees part of it after a failure.
            rates->clear();
            return false;
        }
        rates->append({entry.code, *value});
    }
    return true;
}

QString EuroCode()
{
    if (!FSDM)
        return {};
    SqlQuery query(*FSDM->DB);
    // ORDER BY makes the alphabetically first match win, so "EUR" beats "EURO". A failed read
    // looks the same as having no euro.
    if (!query.exec(QStringLiteral("SELECT KODU FROM DOVIZ WHERE KODU LIKE ? ORDER BY KODU"),
                    {QStringLiteral("EUR%")})
        || !query.next())
        return {};
    return query.value(0).toString();
}

void EnsureEuroCurrency()
{
    if (!FSDM || !EuroCode().isEmpty())
        return;
    SqlQuery query(*FSDM->DB);
    query.exec(QStringLiteral("INSERT INTO DOVIZ (KODU, ADI, TCMBKODU) VALUES (?, ?, ?)"),
               {QStringLiteral("EURO"), QStringLiteral("EURO"), QStringLiteral("EUR")});
}

ImportOutcome ImportRates(const QDate &day, const QList<PublishedRate> &rates,
                          const ImportSettings &settings)
{
    ImportOutcome outcome;
    // Without a data module the outcome is not ok and carries no error text.
    if (!FSDM)
        return outcome;
    if (!settings.problem.isEmpty()) {
        outcome.error = settings.problem;
        return outcome;
    }
    TVorlindDB &db = *FSDM->DB;
    QString euroCode = EuroCode();
    // With no euro row yet, "EUR" is used, and addMissingCurrencies then adds it with "EUR" as its
    // name.
    if (euroCode.isEmpty())
        euroCode = QStringLiteral("EUR");
    QList<PublishedRate> ordered = rates;
    // Rates are inserted in the import list's order, not in the order they were received.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&euroCode](const PublishedRate &a, const PublishedRate &b) {
                         return sortIndex(a.code, euroCode) < sortIndex(b.code, euroCode);
                     });

    Transaction transaction(db);
    if (!transaction.ok()) {
        outcome.error = QStringLiteral("İşlem başlatılamadı.");
        return outcome;
    }
    if (!addMissingCurrencies(db, euroCode, &outcome.error))
        return outcome;
    SqlQuery insert(db);
    for (const PublishedRate &rate : ordered) {
        QString error;
        if (RateRowExists(db, rate.code, day, {}, &error)) {
            ++outcome.existing;
            continue;
        }
        const std::optional<StoredRates> stored
            = ComputeStoredRates(rate.value, settings.commission, settings.decimals);
        // The read error from RateRowExists is checked here, after it returned false, together
        // with a failed computation.
        if (!error.isEmpty() || !stored) {
            outcome.error
                = error.isEmpty() ? QStringLiteral("%1 kuru hesaplanamadı.").arg(rate.code) : error;
            // The counts are zeroed on every failure, so a failed import never reports rows as
            // inserted or existing.
            outcome.inserted = outcome.existing = 0;
            return outcome;
        }
        // Exact values become doubles only at the insert, for the FLOAT columns.
        if (!insert.exec(QStringLiteral("INSERT INTO DOVIZISL (TARIH, KODU, KUR1, KUR2, KUR3, "
                                        "KUR4) VALUES (?, ?, ?, ?, ?, ?)"),
                         {day, rate.code, stored->kur1.toDouble(), stored->kur2.toDouble(),
                          stored->kur3.toDouble(), stored->kur4.toDouble()})) {
            outcome.error
                = rate.code + QStringLiteral(" kuru kaydedilemedi: ") + insert.failure().text;
            outcome.inserted = outcome.existing = 0;
            return outcome;
        }
        ++outcome.inserted;
    }
    if (!transaction.commit()) {
        outcome.error = QStringLiteral("Kurlar kaydedilemedi.");
        outcome.inserted = outcome.existing = 0;
        return outcome;
    }
    outcome.ok = true;
    return outcome;
}
