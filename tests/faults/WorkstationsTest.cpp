/*
 * Starts eight worker processes on one database, each running the station operation for the set
 * time, then adds up the totals each printed and checks them against the database. Row counts
 * check what was saved, duplicate counts check every handed-out number, and sums in kuruş check
 * the money and each member's balance. All workers are started before any is waited for, so their
 * saves overlap.
 */
#include "FaultFixture.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdio>

// Eight workstations, each a process with its own connection, sell at once for a while: a
// contract, its invoice, its plan transferred, a payment and an invoice typed into the invoice
// window, again and again. Nothing a
// workstation saved is lost, no number is handed out twice, and every balance adds up.
// $DEREVOZIRA_STATION_SECONDS sets how long they sell (20 s unless set; 60 for the long run).
class WorkstationsTest : public FaultTest
{
protected:
    static constexpr int kStations = 8;
    static constexpr int kMembers = 5;

    // StationTotals as read back from a worker's output, with failures as a count rather than
    // reasons; every field is long long so parseTotals can point at any of them.
    struct Totals
    {
        long long contracts = 0, invoices = 0, invoiceCents = 0, transfers = 0, transferCents = 0,
                  payments = 0, paymentCents = 0, failures = 0;
    };

    static double sellingSeconds()
    {
        bool ok = false;
        // A missing or non-numeric variable, zero or a negative value all fall back to 20 seconds.
        const double seconds = qEnvironmentVariable("DEREVOZIRA_STATION_SECONDS").toDouble(&ok);
        return ok && seconds > 0 ? seconds : 20;
    }
    // The totals a worker printed ("totals contracts=3 invoices=3 ...").
    static Totals parseTotals(const QString &output)
    {
        Totals t;
        const QRegularExpression pair(QStringLiteral("(\\w+)=(\\d+)"));
        const qsizetype start = output.indexOf(QStringLiteral("totals "));
        EXPECT_GE(start, 0) << output.toStdString();
        // After the first "totals ", each name=digits pair is copied into the field of that name;
        // names not listed are skipped, and a field not printed stays 0.
        for (const auto &m : pair.globalMatch(output.mid(start))) {
            const QString name = m.captured(1);
            const long long value = m.captured(2).toLongLong();
            long long *field = name == QLatin1String("contracts")       ? &t.contracts
                               : name == QLatin1String("invoices")      ? &t.invoices
                               : name == QLatin1String("invoiceCents")  ? &t.invoiceCents
                               : name == QLatin1String("transfers")     ? &t.transfers
                               : name == QLatin1String("transferCents") ? &t.transferCents
                               : name == QLatin1String("payments")      ? &t.payments
                               : name == QLatin1String("paymentCents")  ? &t.paymentCents
                               : name == QLatin1String("failures")      ? &t.failures
                                                                        : nullptr;
            if (field)
                *field = value;
        }
        return t;
    }
    long long cents(const QString &sql, const QVariantList &binds = {})
    {
        // Rounds rather than truncates, so a sum read back as 1923.0699999 still gives 192307
        // kuruş.
        return std::llround(scalar(sql, binds).toDouble() * 100);
    }
    int duplicates(const QString &table, const QString &column, const QString &where = {})
    {
        // Counts the values of the column that occur more than once among the rows the clause
        // keeps, e.g. numbers 5, 5, 7 give 1; 0 means every number is unique. Table, column and
        // clause are pasted into the SQL text as given.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT %2 FROM %1 %3 GROUP BY %2 "
                                     "HAVING COUNT(*) > 1) D")
                          .arg(table, column, where))
            .toInt();
    }
};

TEST_P(WorkstationsTest, EightSellingAtOnceLoseNothingAndNeverShareANumber)
{
    QStringList members;
    for (int mid = 2; mid < 2 + kMembers; ++mid) {
        addMember(mid, QStringLiteral("Üye"), QString::number(mid));
        members.append(QString::number(mid));
    }
    // Every station gets the same values, so all eight sell to the same five members and pay into
    // the same cash desk.
    const QVariantMap values{{QStringLiteral("members"), members.join(QLatin1Char(','))},
                             {QStringLiteral("type"), kType},
                             {QStringLiteral("cash"), m_cash},
                             {QStringLiteral("downPayment"), 20000},
                             {QStringLiteral("instalments"), 12},
                             {QStringLiteral("seconds"), sellingSeconds()}};
    std::vector<std::unique_ptr<QProcess>> stations;
    for (int s = 0; s < kStations; ++s)
        stations.push_back(startWorker(QStringLiteral("station"), values));
    Totals sum;
    for (auto &station : stations) {
        // Waits the selling time plus five minutes, e.g. 20 s gives 320000 ms; stations are read
        // in start order, each only after it has finished.
        ASSERT_TRUE(station->waitForFinished(int(sellingSeconds() * 1000) + 300 * 1000));
        const QString out = QString::fromUtf8(station->readAllStandardOutput());
        const QString err = QString::fromUtf8(station->readAllStandardError());
        EXPECT_EQ(station->exitCode(), 0) << err.toStdString();
        const Totals t = parseTotals(out);
        EXPECT_EQ(t.failures, 0) << "a save the user saw refused:\n" << err.toStdString();
        sum.contracts += t.contracts;
        sum.invoices += t.invoices;
        sum.invoiceCents += t.invoiceCents;
        sum.transfers += t.transfers;
        sum.transferCents += t.transferCents;
        sum.payments += t.payments;
        sum.paymentCents += t.paymentCents;
    }
    std::printf("%d stations in %.0f s: %lld contracts, %lld invoices, %lld transfers, %lld "
                "payments\n",
                kStations, sellingSeconds(), sum.contracts, sum.invoices, sum.transfers,
                sum.payments);
    // Keeps the checks below from passing on a nearly empty database: eight stations must have
    // made at least nine payments between them.
    ASSERT_GT(sum.payments, kStations) << "every station sold more than once";

    // Nothing saved is lost, nothing is there twice.
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"), QStringLiteral("KONTRATID <> ?"), {kContract}),
              sum.contracts);
    EXPECT_EQ(count(QStringLiteral("FATURA")), sum.invoices);
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("GERCEKLESTI = 1")), sum.payments);
    // With 12 instalments in the values, each transferred plan is expected to leave 13 unrealised
    // rows; realised rows are counted separately against the payments.
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("GERCEKLESTI = 0")),
              sum.transfers * 13);
    // Every number once: contracts, files, invoices, payment documents.
    // (the fixture's contract 1 was written without its counter)
    const QString sold = QStringLiteral("WHERE KONTRATID <> %1").arg(kContract);
    EXPECT_EQ(duplicates(QStringLiteral("DTKONTRAT2"), QStringLiteral("KONTRATNO"), sold), 0);
    EXPECT_EQ(duplicates(QStringLiteral("DTKONTRAT2"), QStringLiteral("DOSYANO"), sold), 0);
    EXPECT_EQ(duplicates(QStringLiteral("FATURA"), QStringLiteral("FATNO"),
                         QStringLiteral("WHERE FATNO IS NOT NULL")),
              0);
    // Only the contracts' sale invoices are expected to carry a FATNO, so the numbered invoices
    // must equal the contracts saved.
    EXPECT_EQ(count(QStringLiteral("FATURA"), QStringLiteral("FATNO IS NOT NULL")), sum.contracts)
        << "the sale invoices are numbered";
    EXPECT_EQ(duplicates(QStringLiteral("CARIISL"), QStringLiteral("EVRAKNO"),
                         QStringLiteral("WHERE GERCEKLESTI = 1")),
              0);
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"),
                    QStringLiteral("KONTRATID <> ? AND (FATID IS NULL OR FATID NOT IN (SELECT "
                                   "FATID FROM FATURA))"),
                    {kContract}),
              0)
        << "every contract has its invoice";
    EXPECT_EQ(
        count(QStringLiteral("FATURA"), QStringLiteral("FATID NOT IN (SELECT FATID FROM FATISL)")),
        0)
        << "every invoice has its line";
    // E.g. 3 contracts and 5 invoices: 3 sale lines plus 2 typed invoices of 2 lines each make 7.
    EXPECT_EQ(count(QStringLiteral("FATISL")), sum.contracts + 2 * (sum.invoices - sum.contracts))
        << "one line a sale invoice, two a typed one";

    // The money adds up: what the stations saved is what the database holds.
    EXPECT_EQ(cents(QStringLiteral("SELECT SUM(GTOPLAM) FROM FATURA")), sum.invoiceCents);
    EXPECT_EQ(cents(QStringLiteral("SELECT SUM(ALACAK) FROM CARIISL WHERE GERCEKLESTI = 0")),
              sum.transferCents);
    EXPECT_EQ(cents(QStringLiteral("SELECT SUM(ALACAK) FROM CARIISL WHERE GERCEKLESTI = 1")),
              sum.paymentCents);
    // Each member's statement: invoices less payments, realised rows only.
    for (const QString &mid : members) {
        const QVariant account = memberAccount(mid.toInt());
        const long long invoiced
            = cents(QStringLiteral("SELECT COALESCE(SUM(GTOPLAM), 0) FROM FATURA WHERE CARIID = ?"),
                    {account});
        const long long paid = cents(QStringLiteral("SELECT COALESCE(SUM(ALACAK), 0) FROM "
                                                    "CARIISL WHERE CARIID = ? AND GERCEKLESTI = 1"),
                                     {account});
        // COALESCE(GERCEKLESTI, 1) counts rows without the flag as realised, so the view's balance
        // must equal the member's invoices less its realised payments, e.g. 1200.00 invoiced and
        // 200.00 paid leave 100000 kuruş.
        EXPECT_EQ(cents(QStringLiteral("SELECT COALESCE(SUM(BORC), 0) - COALESCE(SUM(ALACAK), 0) "
                                       "FROM QKPM_CARIISLEM WHERE CARIID = ? AND "
                                       "COALESCE(GERCEKLESTI, 1) = 1"),
                        {account}),
                  invoiced - paid)
            << "member " << mid.toStdString();
    }
    // Each contract's plan movements add up to its price.
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"),
                    QStringLiteral("KONTRATID <> ? AND ABS(SATISFIYAT - (SELECT SUM(ALACAK) FROM "
                                   "CARIISL WHERE CARIISL.KONTRATID = DTKONTRAT2.KONTRATID AND "
                                   "GERCEKLESTI = 0)) > 0.001"),
                    {kContract}),
              0);
}

INSTANTIATE_DB_TEST(WorkstationsTest);
