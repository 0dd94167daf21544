/*
 * Checks that a worker process killed with SIGKILL in the middle of an operation leaves none of
 * that operation's rows, and that running the same operation again writes it whole. The first
 * three tests use killHalfWay: pauseAt installs the trigger on the table being written,
 * startWorker launches the worker, waitPaused blocks until it reports the pause, kill ends it and
 * stopPausing removes the pause; the tests then check counts and sums with the fixture's count and
 * scalar. The last test kills two concurrent station workers at random moments, over and over, and
 * then checks rules that every contract, invoice and payment they left must satisfy.
 */
#include "FaultFixture.h"

#include <QRandomGenerator>
#include <QThread>

#include <cmath>

// A workstation's process killed (SIGKILL) in the middle of an operation, after it wrote its
// first rows: the database holds none of them, and the operation run again is whole.
class KillTest : public FaultTest
{
protected:
    // Starts `operation`, holds it after the row of `table` that meets `condition`, kills it.
    void killHalfWay(const QString &operation, const QVariantMap &values, const QString &table,
                     const QString &condition)
    {
        // The pause is installed before the worker starts, so the worker's first row that meets
        // the condition is already held.
        pauseAt(table, condition);
        auto worker = startWorker(operation, values);
        // A fatal failure here returns only from this helper, so the calling test still runs its
        // checks.
        ASSERT_TRUE(waitPaused(*worker));
        kill(*worker);
        // This runs only after the kill. While the pause is still installed, the rerun in
        // runWorker would reach the same row and hang there.
        stopPausing();
    }
    long long cents(const QString &sql, const QVariantList &binds = {})
    {
        // The value is scaled and rounded to whole cents, so a sum such as 1250.75 compares as
        // exactly 125075 despite binary fraction error.
        return std::llround(scalar(sql, binds).toDouble() * 100);
    }
    QVariant counter(const QString &name)
    {
        // This is the next-number counter kept per name in SAYACLAR. The payment tests compare it
        // before and after, to see whether a document number was used up.
        return scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"), {name});
    }
};

TEST_P(KillTest, APlanTransferKilledHalfWayLeavesNoMovement)
{
    // The plan is a down payment of 20000 plus 16 instalments of 5000, so 17 lines totalling
    // 100000.
    addPlanLine(PlanLineDownPayment, kToday, 1, 20000);
    addPlanLine(PlanLineInstalments, kToday.addMonths(1), 16, 5000);
    const QVariantMap values{{QStringLiteral("contract"), kContract},
                             {QStringLiteral("contractNo"), QStringLiteral("S10001")},
                             {QStringLiteral("account"), m_member}};
    // Held after the down payment and two instalments.
    killHalfWay(QStringLiteral("transfer"), values, QStringLiteral("CARIISL"),
                QStringLiteral("NEW.EVRAKNO = 'S10001 3/16'"));
    // The rows written before the pause belonged to the worker's uncommitted transaction, so the
    // kill leaves nothing for the contract.
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("KONTRATID = ?"), {kContract}), 0);

    runWorker(QStringLiteral("transfer"), values);
    // 17 movements: the one down payment and the 16 instalments.
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("KONTRATID = ?"), {kContract}), 17);
    // 20000 + 16 × 5000 = 100000.00, which is 10000000 cents.
    EXPECT_EQ(movementCents(QStringLiteral("ALACAK")), 10000000) << "the price, to the kuruş";
    // All 17 movements are still unrealized (GERCEKLESTI = 0) and sit on the member's account.
    EXPECT_EQ(count(QStringLiteral("CARIISL"),
                    QStringLiteral("KONTRATID = ? AND GERCEKLESTI = 0 AND CARIID = ?"),
                    {kContract, m_member}),
              17);
}

TEST_P(KillTest, AnInvoiceKilledHalfWayThroughItsLinesIsNotThere)
{
    // Three lines, so the pause on 'Satır 2' lands between the first and the last line.
    const QVariantMap values{{QStringLiteral("account"), m_member}, {QStringLiteral("lines"), 3}};
    // Held after the header and the first line.
    killHalfWay(QStringLiteral("invoice"), values, QStringLiteral("FATISL"),
                QStringLiteral("NEW.ACIKLAMA = 'Satır 2'"));
    // Neither the header nor the first line survives the kill.
    EXPECT_EQ(count(QStringLiteral("FATURA")), 0);
    EXPECT_EQ(count(QStringLiteral("FATISL")), 0);

    runWorker(QStringLiteral("invoice"), values);
    ASSERT_EQ(count(QStringLiteral("FATURA"), QStringLiteral("CARIID = ?"), {m_member}), 1);
    // Only one invoice exists after the earlier assertion, so this query takes its id without a
    // filter.
    const int invoice = scalar(QStringLiteral("SELECT FATID FROM FATURA")).toInt();
    EXPECT_EQ(count(QStringLiteral("FATISL"), QStringLiteral("FATID = ?"), {invoice}), 3);
    // 1 x 100,25 + 2 x 200,25 + 3 x 300,25 = 1 401,50 and 18 % VAT.
    EXPECT_EQ(cents(QStringLiteral("SELECT SUM(ARATOPLAM) FROM FATISL WHERE FATID = ?"), {invoice}),
              140150);
    EXPECT_EQ(cents(QStringLiteral("SELECT TOPLAM FROM FATURA WHERE FATID = ?"), {invoice}),
              140150);
    // 18 % of 1401.50 is 252.27, so 25227 cents. The grand total below is 140150 + 25227 = 165377
    // cents.
    EXPECT_EQ(cents(QStringLiteral("SELECT KDV FROM FATURA WHERE FATID = ?"), {invoice}), 25227);
    EXPECT_EQ(cents(QStringLiteral("SELECT GTOPLAM FROM FATURA WHERE FATID = ?"), {invoice}),
              165377);
    // The member's statement view shows the invoice, as a debit equal to the grand total.
    EXPECT_EQ(cents(QStringLiteral("SELECT BORC FROM QKPM_CARIISLEM WHERE FATCOUNTER = ? AND "
                                   "KAYNAK = 'FATURA'"),
                    {invoice}),
              165377)
        << "on the member's statement";
}

TEST_P(KillTest, APaymentKilledHalfWayKeepsNeitherItsRowNorItsNumber)
{
    // The counter is taken before the worker starts, so the check after the kill can see whether
    // the aborted payment used up a number.
    const QVariant before = counter(QStringLiteral("ODEMEALEVRAKNO"));
    const QVariantMap values{{QStringLiteral("account"), m_member},
                             {QStringLiteral("cash"), m_cash},
                             {QStringLiteral("amount"), 1250.75},
                             {QStringLiteral("text"), QStringLiteral("Kesinti ödemesi")}};
    // Held after its number was drawn and its row written.
    killHalfWay(QStringLiteral("payment"), values, QStringLiteral("CARIISL"),
                QStringLiteral("NEW.ACIKLAMA = 'Kesinti ödemesi'"));
    // The payment's row, its drawn number and its audit row were all in the killed transaction.
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 0);
    EXPECT_EQ(counter(QStringLiteral("ODEMEALEVRAKNO")), before) << "no number used up";
    EXPECT_EQ(count(QStringLiteral("LOG"), QStringLiteral("[TABLE] = 'CARIISL'")), 0);

    runWorker(QStringLiteral("payment"), values);
    ASSERT_EQ(count(QStringLiteral("CARIISL")), 1);
    const int number = scalar(QStringLiteral("SELECT EVRAKNO FROM CARIISL")).toInt();
    // The counter holds the next number, one past the document number the payment was given.
    EXPECT_EQ(counter(QStringLiteral("ODEMEALEVRAKNO")).toInt(), number + 1);
    EXPECT_EQ(cents(QStringLiteral("SELECT ALACAK FROM CARIISL WHERE CARIID = ? AND CARIID2 = ?"),
                    {m_member, m_cash}),
              125075);
    // The audit row appears only with the completed payment.
    EXPECT_EQ(count(QStringLiteral("LOG"), QStringLiteral("[TABLE] = 'CARIISL'")), 1)
        << "its audit row";
}

// Two workstations selling are killed at random moments, again and again: whatever moment it hit,
// every operation is whole or absent.
TEST_P(KillTest, WorkstationsKilledAtRandomMomentsLeaveOnlyWholeOperations)
{
    // Each station runs until its 600-second deadline, so every round here ends by a kill, never
    // by the worker finishing. Member "1" is the only member it sells to.
    const QVariantMap values{{QStringLiteral("members"), QStringLiteral("1")},
                             {QStringLiteral("type"), kType},
                             {QStringLiteral("cash"), m_cash},
                             {QStringLiteral("downPayment"), 20000},
                             {QStringLiteral("instalments"), 12},
                             {QStringLiteral("seconds"), 600}};
    // A fixed seed makes the kill moments the same on every run.
    QRandomGenerator random(20240515);
    for (int round = 0; round < 6; ++round) {
        auto first = startWorker(QStringLiteral("station"), values);
        auto second = startWorker(QStringLiteral("station"), values);
        // The first worker is killed 1500 to 3999 ms after it starts, and the second 0 to 299 ms
        // after the first.
        QThread::msleep(1500 + random.bounded(2500));
        first->kill();
        QThread::msleep(random.bounded(300));
        second->kill();
        // waitForFinished uses its default timeout. Both workers must be gone before the next
        // round or the checks start.
        ASSERT_TRUE(first->waitForFinished() && second->waitForFinished());
    }
    // This excludes the fixture's own contract, so only the contracts the stations sold are
    // checked.
    const QString sold = QStringLiteral("KONTRATID <> %1").arg(kContract);
    ASSERT_GT(count(QStringLiteral("DTKONTRAT2"), sold), 0) << "they sold something";

    // A plan is all its lines or none; a transfer all its movements, adding up to the price.
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"),
                    sold
                        + QStringLiteral(" AND (SELECT COUNT(*) FROM DTKONTRATODEMEPLAN P WHERE "
                                         "P.KONTRATID = DTKONTRAT2.KONTRATID) NOT IN (0, 3)")),
              0);
    // A transferred contract has 13 unrealized movements (the down payment and 12 instalments) or,
    // if it was never transferred, none.
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"),
                    sold
                        + QStringLiteral(" AND (SELECT COUNT(*) FROM CARIISL I WHERE I.KONTRATID "
                                         "= DTKONTRAT2.KONTRATID AND I.GERCEKLESTI = 0) NOT IN "
                                         "(0, 13)")),
              0);
    // For a contract that has movements, their ALACAK must add up to its price within 0.001.
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"),
                    sold
                        + QStringLiteral(" AND EXISTS (SELECT 1 FROM CARIISL I WHERE I.KONTRATID "
                                         "= DTKONTRAT2.KONTRATID) AND ABS(SATISFIYAT - (SELECT "
                                         "SUM(ALACAK) FROM CARIISL I WHERE I.KONTRATID = "
                                         "DTKONTRAT2.KONTRATID)) > 0.001")),
              0);
    // An invoice has its lines and their total; a contract's invoice is there.
    EXPECT_EQ(count(QStringLiteral("FATURA"),
                    QStringLiteral("ABS(TOPLAM - (SELECT COALESCE(SUM(ARATOPLAM), 0) FROM FATISL "
                                   "L WHERE L.FATID = FATURA.FATID)) > 0.001")),
              0);
    // A line whose invoice header is missing would mean a half-written invoice.
    EXPECT_EQ(
        count(QStringLiteral("FATISL"), QStringLiteral("FATID NOT IN (SELECT FATID FROM FATURA)")),
        0);
    // A contract may point only to an invoice that exists.
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"),
                    QStringLiteral("FATID IS NOT NULL AND FATID NOT IN (SELECT FATID FROM "
                                   "FATURA)")),
              0);
    // A payment's document number is drawn with it: no number used up by a payment not there.
    const int payments = count(QStringLiteral("CARIISL"), QStringLiteral("GERCEKLESTI = 1"));
    // With n payments kept, the counter stands at n + 1, which holds only if no number was drawn
    // by a payment that was rolled back. With no payments the counter was never written and reads
    // as 0.
    EXPECT_EQ(counter(QStringLiteral("ODEMEALEVRAKNO")).toInt(), payments > 0 ? payments + 1 : 0);
    EXPECT_EQ(count(QStringLiteral("LOG"), QStringLiteral("[TABLE] = 'CARIISL'")), payments)
        << "each payment with its audit row";
}

// The suite runs once for each database backend the macro provides.
INSTANTIATE_DB_TEST(KillTest);
