/*
 * Tests what happens when the PostgreSQL server restarts while the program holds its connection.
 * SetUp starts one PrivateServer for the whole suite, but only when the backend is PostgreSQL and
 * a shared test server is configured. It points DEREVOZIRA_TEST_PG at that server before the base
 * SetUp, and TearDown restores the previous value. SQLite runs are skipped after the base SetUp.
 * Each test fills a form, a dataset or a paused worker, calls restartServer, and then checks what
 * the next action writes or reports.
 */
#include "FaultFixture.h"
#include "PrivateServer.h"

#include "business/accounts/PaymentEntry.h"
#include "business/invoices/ui/DTFatura.h"
#include "core/settings/StartupSettings.h"

#include <QAction>

// The PostgreSQL server restarted while the program holds its connection and a form is open:
// the next action reconnects and is written whole, or says so in Turkish and writes nothing.
// The server is this binary's own, so that restarting it cuts off no other test.
class ServerRestartTest : public FaultTest
{
protected:
    // The one server is shared by every test of the suite and is stopped after the last one.
    static void TearDownTestSuite() { s_server.reset(); }

    void SetUp() override
    {
        if (backend() == DatabaseBackend::PostgreSQL && !TestPostgresServer().isEmpty()) {
            // The server is started only once, on the first test of the suite.
            if (!s_server) {
                s_server = std::make_unique<PrivateServer>();
                QString error;
                ASSERT_TRUE(s_server->start(&error)) << error.toStdString();
            }
            // The shared address is saved for TearDown, and the variable is replaced before
            // FaultTest::SetUp, which runs next.
            m_sharedServer = qgetenv("DEREVOZIRA_TEST_PG");
            qputenv("DEREVOZIRA_TEST_PG", s_server->address().toUtf8());
        }
        FaultTest::SetUp();
        // Skipping from SetUp skips the test body as well.
        if (backend() == DatabaseBackend::SQLite)
            GTEST_SKIP() << "a file database has no server to restart";
    }
    void TearDown() override
    {
        FaultTest::TearDown();
        // Nothing is restored when there was no previous address.
        if (!m_sharedServer.isEmpty())
            qputenv("DEREVOZIRA_TEST_PG", m_sharedServer);
    }

    void restartServer()
    {
        QString error;
        ASSERT_TRUE(s_server->restart(&error)) << error.toStdString();
    }

    static inline std::unique_ptr<PrivateServer> s_server;
    QByteArray m_sharedServer;
};

TEST_P(ServerRestartTest, AnInvoiceTypedBeforeTheRestartIsSavedWholeAfterIt)
{
    // Two lines of 1 × 100 at 18 % VAT: 200 + 36 = 236, the grand total checked below.
    auto form = shown<TFDTFatura>();
    form->AEkle->trigger();
    form->tDBG->setValue(QStringLiteral("CARIID"), m_member);
    for (int i = 1; i <= 2; ++i) {
        TDDSet &line = *form->tFatIsl;
        ASSERT_TRUE(line.append());
        line.setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("Satır %1").arg(i));
        line.setValue(QStringLiteral("ADET"), 1);
        line.setValue(QStringLiteral("BFIYAT"), 100);
        line.setValue(QStringLiteral("KDV"), 18);
        ASSERT_TRUE(line.post()) << line.lastError().text.toStdString();
    }
    // The restart falls between typing and saving, so the save's connection is the one that was
    // cut.
    restartServer();

    form->AKaydet->trigger();
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("FATURA")), 1);
    EXPECT_EQ(count(QStringLiteral("FATISL")), 2);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT GTOPLAM FROM FATURA")).toDouble(), 236);
}

TEST_P(ServerRestartTest, APaymentAndAPlanTransferAfterTheRestartReconnect)
{
    TDDSet payment;
    payment.eTableName = QStringLiteral("CARIISL");
    // The filter 1=0 opens an empty result, so append starts a new row without loading existing
    // movements.
    payment.eFilter = QStringLiteral("1=0");
    ASSERT_TRUE(payment.open());
    ASSERT_TRUE(payment.append());
    SetNewPaymentDefaults(payment, kToday, 7, Startup.mainCurrency, StandardBranchId);
    payment.setValue(QStringLiteral("CARIID"), m_member);
    payment.setValue(QStringLiteral("CARIID2"), m_cash);
    payment.setValue(QStringLiteral("ALACAK"), 500);
    // The connection drops between filling the row and saving it.
    restartServer();

    QString error;
    EXPECT_TRUE(SavePayment(payment, Startup.mainCurrency, &error)) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 1);

    addPlanLine(PlanLineDownPayment, kToday, 1, 20000);
    // 1 down payment + 4 instalments give the 5 movements checked below.
    addPlanLine(PlanLineInstalments, kToday.addMonths(1), 4, 20000);
    // A second restart, so the transfer must also reconnect.
    restartServer();
    EXPECT_TRUE(TransferPlan(*m_sdm->DB, transfer(), storedLines(), &error)) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("KONTRATID = ?"), {kContract}), 5);
}

// The server goes down while a worker is inside its plan transfer: the worker reports the lost
// connection in Turkish, and nothing of the transfer is kept.
TEST_P(ServerRestartTest, ARestartInTheMiddleOfATransferWritesNothingAndSaysSo)
{
    addPlanLine(PlanLineDownPayment, kToday, 1, 20000);
    addPlanLine(PlanLineInstalments, kToday.addMonths(1), 16, 5000);
    // The worker is held at its third instalment, inside its transaction.
    pauseAt(QStringLiteral("CARIISL"), QStringLiteral("NEW.EVRAKNO = 'S10001 3/16'"));
    auto worker = startWorker(QStringLiteral("transfer"),
                              {{QStringLiteral("contract"), kContract},
                               {QStringLiteral("contractNo"), QStringLiteral("S10001")},
                               {QStringLiteral("account"), m_member}});
    ASSERT_TRUE(waitPaused(*worker));
    // A fast restart ends every session, so the worker's open transaction is rolled back and its
    // wait ends with an error.
    restartServer();
    ASSERT_TRUE(worker->waitForFinished(60 * 1000));
    const QString said = QString::fromUtf8(worker->readAllStandardError());
    // An exit code of 1 is what the worker's fail path returns.
    EXPECT_EQ(worker->exitCode(), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Veritabanı bağlantısı koptu, işlem kaydedilmedi")))
        << said.toStdString();
    // The pause is removed only after the worker has finished.
    stopPausing();
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 0);
}

INSTANTIATE_DB_TEST(ServerRestartTest);
