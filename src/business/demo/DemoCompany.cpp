/*
 * Decides from a database name whether it is a demo company, refuses the fill with a fixed message
 * when it is not, and formats the counts of a finished fill into one line.
 */
#include "business/demo/DemoCompany.h"

#include <QFileInfo>

bool IsDemoCompanyName(const QString &name)
{
    // Only the file's base name counts. "/data/DerevDemo.sqlite" gives "DerevDemo" and passes,
    // while "/DEMO/firm.db" gives "firm" and fails.
    const QString code = QFileInfo(name.trimmed()).completeBaseName();
    return code.contains(QLatin1String("DEMO"), Qt::CaseInsensitive);
}

QString NotDemoCompanyText()
{
    return QStringLiteral("Örnek veriler yalnızca adında DEMO geçen bir şirket veritabanına "
                          "yazılır.");
}

OfficeDataResult FillDemoCompany(TVorlindDB &db, const QString &databaseName,
                                 const OfficeDataOptions &options)
{
    if (!IsDemoCompanyName(databaseName)) {
        OfficeDataResult refused;
        refused.refused = true;
        refused.error = NotDemoCompanyText();
        return refused;
    }
    // The check that the database has no members is left to GenerateOfficeData.
    return GenerateOfficeData(db, OfficeSize::demo(), options);
}

QString OfficeDataSummary(const OfficeDataCounts &counts)
{
    // Seconds are shown with two decimals, so 1500 ms reads 1.50.
    return QStringLiteral("%1 üye, %2 sözleşme, %3 fatura, %4 plan satırı, %5 cari hareket (%6 "
                          "gerçekleşmiş) %7 sn içinde yazıldı.")
        .arg(counts.members)
        .arg(counts.contracts)
        .arg(counts.invoices)
        .arg(counts.planLines)
        .arg(counts.movements)
        .arg(counts.realised)
        .arg(counts.milliseconds / 1000.0, 0, 'f', 2);
}
