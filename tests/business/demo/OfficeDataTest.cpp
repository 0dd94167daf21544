/*
 * Exercises GenerateOfficeData on a company database. It checks the rows written for the demo
 * size, that each sale ties its invoice, plan and account movements together to the cent, that
 * member and cash desk balances agree, and that counters continue after the generated rows. It
 * also checks that a refusal or a mid-run failure leaves every table as it was. Each database test
 * builds a TFDM in SetUp after the base fixture and drops it before the base teardown. The helpers
 * for names, identity numbers, demo company names and office sizes are checked without a database.
 */
#include "business/contracts/ContractData.h"
#include "business/contracts/ContractRules.h"
#include "business/demo/BulkInsert.h"
#include "business/demo/DemoCompany.h"
#include "business/demo/OfficeNames.h"
#include "business/members/MemberAccount.h"
#include "business/members/PersonRules.h"
#include "business/plans/PaymentPlan.h"
#include "business/shared/DataModule.h"
#include "core/Money.h"
#include "core/db/Counters.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "support/DbFixture.h"

#include <QSet>

#include <cmath>
#include <memory>

namespace {

// Passed to the generator as today, and used below to check that nothing dated after it is
// realised.
const QDate kToday(2026, 3, 31);

// Every row of a query, read before the next statement runs on the connection.
QList<QVariantList> rowsOf(TVorlindDB &db, const QString &sql)
{
    // A failed statement is recorded as a test failure but still returns an empty list, so the
    // caller's loop simply runs zero times.
    QList<QVariantList> rows;
    SqlQuery query(db);
    EXPECT_TRUE(query.exec(sql)) << query.failure().text.toStdString();
    while (query.next()) {
        QVariantList row;
        for (int c = 0; c < query.columnCount(); ++c)
            row.append(query.value(c));
        rows.append(row);
    }
    return rows;
}

long long cents(const QVariant &amount)
{
    // Amounts compare in whole cents: 1234.5 becomes 123450, and llround takes halves away from
    // zero.
    return std::llround(amount.toDouble() * 100);
}

// A company database with the business schema (tables, views, the member trigger).
class OfficeDataTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The data module is built only when the base setup neither skipped nor failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_fdm = std::make_unique<TFDM>();
    }
    void TearDown() override
    {
        m_fdm.reset();
        DbTest::TearDown();
    }

    OfficeDataResult generate(const OfficeSize &size = OfficeSize::demo())
    {
        OfficeDataOptions options;
        options.today = kToday;
        return GenerateOfficeData(*m_sdm->DB, size, options);
    }
    qint64 count(const QString &table, const QString &condition = QStringLiteral("1 = 1"))
    {
        // The table and the condition are pasted into the SQL text, not bound, so only fixed text
        // written in these tests is passed here.
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, condition))
            .toLongLong();
    }
    // Rows of every table the generator writes, and the counters.
    QList<qint64> tableRows()
    {
        // Returns thirteen row counts in this fixed order, then the sum of all counter values at
        // index 13. The rollback test picks entries by these positions.
        QList<qint64> rows;
        for (const char *table :
             {"DTODATIP", "ODALAR", "DTPERSONEL", "ACENTA", "KPM_CARI", "MISAFIR", "STDUSERS",
              "DTKONTRAT2", "FATURA", "FATISL", "DTKONTRATODEMEPLAN", "CARIISL", "SAYACLAR"})
            rows.append(count(QLatin1String(table)));
        rows.append(
            scalar(QStringLiteral("SELECT COALESCE(SUM(SIRANO), 0) FROM SAYACLAR")).toLongLong());
        return rows;
    }

    std::unique_ptr<TFDM> m_fdm;
};

TEST_P(OfficeDataTest, DemoSizesGiveTheOfficeOfTheDemoCompany)
{
    const OfficeDataResult result = generate();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // 24 contracts over 20 members. The next test finds 20 of them sold, so the other 4 are the
    // ones with negative statuses.
    EXPECT_EQ(result.counts.members, 20);
    EXPECT_EQ(result.counts.contracts, 24);
    EXPECT_GT(result.counts.realised, 0);
    EXPECT_LT(result.counts.realised, result.counts.movements);

    EXPECT_EQ(count(QStringLiteral("MISAFIR"), QStringLiteral("DEREVOZIRA = 1")), 20);
    // Every one of the 20 members has an account of type CARI.
    EXPECT_EQ(count(QStringLiteral("MISAFIR"), QStringLiteral("CARIID IN (SELECT CARIID FROM "
                                                              "KPM_CARI WHERE TIP = 'CARI')")),
              20);
    EXPECT_EQ(count(QStringLiteral("DTODATIP")), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT BLOK) FROM ODALAR")).toInt(), 2);
    EXPECT_EQ(count(QStringLiteral("ODALAR")), 24);
    EXPECT_EQ(count(QStringLiteral("DTPERSONEL")), 4);
    EXPECT_EQ(count(QStringLiteral("ACENTA")), 1);
    EXPECT_GE(count(QStringLiteral("KPM_CARI"), QStringLiteral("TIP = 'KASA'")), 2);
    EXPECT_GE(count(QStringLiteral("KPM_CARI"), QStringLiteral("TIP = 'BANKA'")), 1);
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"), QStringLiteral("ACENTAID IS NOT NULL")), 8);

    QSet<int> statuses;
    SqlQuery query(*m_sdm->DB);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT DISTINCT DURUMID FROM DTKONTRAT2")));
    while (query.next())
        statuses.insert(query.value(0).toInt());
    // Each status from -3 to 2 appears at least once. The negative ones are the contracts with no
    // sale.
    EXPECT_EQ(statuses, (QSet<int>{0, 1, 2, -1, -2, -3}));
    // Members, staff and rows of the identity rule are valid as the forms check them.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT VATNO FROM MISAFIR")));
    while (query.next())
        EXPECT_TRUE(IsValidTcKimlikNo(query.value(0).toString()))
            << query.value(0).toString().toStdString();
}

TEST_P(OfficeDataTest, EverySaleHasItsInvoicePlanAndMovementsToTheCent)
{
    ASSERT_TRUE(generate().ok);
    // One row per contract, with its invoice where there is one. Columns are read by position: 1
    // price, 3 invoice id, 4 to 6 gross, total and VAT, 7 and 8 the invoice's and the member's
    // account, 9 number, 10 cancel flag.
    const QList<QVariantList> rows = rowsOf(
        *m_sdm->DB,
        QStringLiteral("SELECT K.KONTRATID, K.SATISFIYAT, K.DURUMID, K.FATID, F.GTOPLAM, "
                       "F.TOPLAM, F.KDV, F.CARIID, M.CARIID, K.KONTRATNO, K.IPTAL FROM DTKONTRAT2 "
                       "K JOIN MISAFIR M ON M.MID = K.UYEID LEFT JOIN FATURA F ON F.FATID = "
                       "K.FATID ORDER BY K.KONTRATID"));
    ASSERT_EQ(rows.size(), 24);
    int sold = 0;
    for (const QVariantList &contract : rows) {
        const auto value = [&contract](int column) { return contract.at(column); };
        const int id = value(0).toInt();
        const int status = value(2).toInt();
        const QString number = value(9).toString();
        SCOPED_TRACE(number.toStdString());
        EXPECT_TRUE(number.startsWith(QLatin1Char('S')));
        // IPTAL is 1 exactly for the cancelled status and 0 for every other.
        EXPECT_EQ(value(10).toInt(), status == ContractStatusCancelled ? 1 : 0);
        const qint64 movements
            = scalar(QStringLiteral("SELECT COUNT(*) FROM CARIISL WHERE KONTRATID = ?"), {id})
                  .toLongLong();
        // A negative status means no sale, so no invoice, no movement and no plan lines.
        if (status < 0) {
            EXPECT_TRUE(value(3).isNull());
            EXPECT_EQ(movements, 0);
            EXPECT_FALSE(HasPlanLines(*m_sdm->DB, id));
            continue;
        }
        ++sold;
        const long long price = cents(value(1));
        EXPECT_EQ(cents(value(4)), price);
        // Net plus VAT makes the price, and the invoice is on the member's own account.
        EXPECT_EQ(cents(value(5)) + cents(value(6)), price);
        EXPECT_EQ(value(7), value(8));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM FATISL WHERE FATID = ?"), {value(3)})
                      .toInt(),
                  1);
        QString error;
        const std::optional<QList<PlanLine>> lines = ReadPlanLines(*m_sdm->DB, id, &error);
        ASSERT_TRUE(lines) << error.toStdString();
        // The plan lines and the credit movements each total the price in cents.
        EXPECT_EQ(PlanTotalCents(*lines), price);
        EXPECT_EQ(cents(scalar(
                      QStringLiteral("SELECT SUM(ALACAK) FROM CARIISL WHERE KONTRATID = ?"), {id})),
                  price);
        // The plan counts as transferred: the button refuses a second transfer.
        EXPECT_EQ(PlanTransferRefusal(
                      *m_sdm->DB,
                      {id, number, value(3), value(8), QStringLiteral("S"), 1, 1, kToday}, *lines),
                  PlanTransferredText());
        // Nothing dated after today is realised.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CARIISL WHERE KONTRATID = ? AND "
                                        "GERCEKLESTI = 1 AND TARIH > ?"),
                         {id, QDateTime(kToday, QTime(0, 0))})
                      .toInt(),
                  0);
    }
    // Twenty contracts are sold; the remaining four took the continue above.
    EXPECT_EQ(sold, 20);
}

TEST_P(OfficeDataTest, EveryBalanceAddsUpOnBothSides)
{
    ASSERT_TRUE(generate().ok);
    // Realised debits less credits on one account, read through the view, with a null flag taken
    // as not realised. The account is bound in turn for each member and each desk.
    const QString realisedBalance = QStringLiteral(
        "SELECT COALESCE(SUM(BORC), 0) - COALESCE(SUM(ALACAK), 0) FROM QKPM_CARIISLEM WHERE "
        "CARIID = ? AND COALESCE(GERCEKLESTI, 0) = 1");
    long long collected = 0;
    for (const QVariantList &member : rowsOf(*m_sdm->DB, QStringLiteral("SELECT MID, CARIID FROM "
                                                                        "MISAFIR"))) {
        const QVariant account = member.at(1);
        const long long invoiced
            = cents(scalar(QStringLiteral("SELECT COALESCE(SUM(GTOPLAM), 0) FROM FATURA WHERE "
                                          "CARIID = ?"),
                           {account}));
        const long long paid
            = cents(scalar(QStringLiteral("SELECT COALESCE(SUM(ALACAK), 0) FROM CARIISL WHERE "
                                          "CARIID = ? AND GERCEKLESTI = 1"),
                           {account}));
        collected += paid;
        // A member's realised balance must be invoiced less paid. That means the realised debits
        // on the account equal the invoiced gross, and no member has paid more than was invoiced.
        EXPECT_EQ(cents(scalar(realisedBalance, {account})), invoiced - paid)
            << "member " << member.at(0).toInt();
        EXPECT_GE(invoiced - paid, 0);
    }
    // What the members paid came into the cash desks and the bank.
    long long intoCash = 0;
    for (const QVariantList &desk : rowsOf(*m_sdm->DB, QStringLiteral("SELECT CARIID FROM KPM_CARI "
                                                                      "WHERE TIP = 'KASA' OR TIP "
                                                                      "= 'BANKA'")))
        intoCash += cents(scalar(realisedBalance, {desk.at(0)}));
    // The cash desks and banks together show a realised debit balance equal to everything members
    // paid.
    EXPECT_EQ(intoCash, collected);
    EXPECT_GT(collected, 0);
}

TEST_P(OfficeDataTest, TheProgramGoesOnNumberingAfterTheGeneratedRows)
{
    ASSERT_TRUE(generate().ok);
    TVorlindDB &db = *m_sdm->DB;
    // The 24 contracts used counter values 1 to 24, so the next draw is 25, shown as S10025.
    EXPECT_EQ(ContractNumberText(QLatin1Char('S'), DrawCounter(db, ContractNumberCounter).value),
              QStringLiteral("S10025"));
    const int maxMember = scalar(QStringLiteral("SELECT MAX(MID) FROM MISAFIR")).toInt();
    // The member counter continues at the largest MID plus one, and the invoice counter at the
    // invoice count plus one.
    EXPECT_EQ(
        DrawCounter(db, QStringLiteral("MISAFIR"), QStringLiteral("MISAFIR"), QStringLiteral("MID"))
            .value,
        maxMember + 1);
    EXPECT_EQ(DrawCounter(db, QStringLiteral("Genel Fatura No")).value,
              count(QStringLiteral("FATURA")) + 1);
    // A new member's account and a new sale invoice find free keys.
    exec(QStringLiteral("INSERT INTO MISAFIR (MID, AD, SOYAD, DEREVOZIRA) VALUES (?, 'Yeni', "
                        "'Üye', 1)"),
         {maxMember + 1});
    // The insert gives no CARIID, yet one is set afterwards, so the database itself created the
    // member's account.
    const QVariant account
        = scalar(QStringLiteral("SELECT CARIID FROM MISAFIR WHERE MID = ?"), {maxMember + 1});
    EXPECT_FALSE(account.isNull());
    SaleInvoiceRequest request;
    request.accountId = account;
    request.price = 1000;
    request.currency = QStringLiteral("TL");
    request.memberName = QStringLiteral("Yeni Üye");
    request.branchId = 1;
    request.today = kToday;
    // A sale invoice written after generation has to get keys the generated rows do not already
    // hold, which ok() confirms.
    const SaleInvoice invoice = WriteSaleInvoice(db, request);
    EXPECT_TRUE(invoice.ok()) << invoice.error.toStdString();
}

TEST_P(OfficeDataTest, ADatabaseWithMembersIsNeverTouched)
{
    struct Case
    {
        const char *name;
        bool generatedFirst;
    };
    // Two ways a database can already hold members. In the first, members come from an earlier
    // run. In the second, the earlier generated sales are deleted and one member is typed in.
    for (const Case &c : {Case{"a second run", true}, Case{"a member typed in", false}}) {
        SCOPED_TRACE(c.name);
        if (c.generatedFirst) {
            ASSERT_TRUE(generate().ok);
        } else {
            exec(QStringLiteral("DELETE FROM CARIISL"));
            exec(QStringLiteral("DELETE FROM DTKONTRATODEMEPLAN"));
            exec(QStringLiteral("DELETE FROM DTKONTRAT2"));
            exec(QStringLiteral("DELETE FROM FATURA"));
            exec(QStringLiteral("DELETE FROM MISAFIR"));
            exec(QStringLiteral("INSERT INTO MISAFIR (MID, AD, SOYAD, DEREVOZIRA) VALUES (1, "
                                "'Gerçek', 'Üye', 1)"));
        }
        const QList<qint64> before = tableRows();
        // Either way the generator refuses with the members text, and no table count or counter
        // sum changes.
        const OfficeDataResult again = generate();
        EXPECT_FALSE(again.ok);
        EXPECT_TRUE(again.refused);
        EXPECT_EQ(again.error, DatabaseHasMembersText());
        EXPECT_EQ(tableRows(), before);
    }
}

TEST_P(OfficeDataTest, ARefusedRowInTheMiddleLeavesNothing)
{
    const QList<qint64> before = tableRows();
    // Members, contracts and invoices go in; the plan lines cannot.
    exec(QStringLiteral("DROP TABLE DTKONTRATODEMEPLAN"));
    const OfficeDataResult result = generate();
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.refused);
    EXPECT_TRUE(result.error.contains(QLatin1String("DTKONTRATODEMEPLAN")))
        << result.error.toStdString();
    QList<qint64> after;
    for (const char *table : {"DTODATIP", "ODALAR", "DTPERSONEL", "ACENTA", "KPM_CARI", "MISAFIR",
                              "STDUSERS", "DTKONTRAT2", "FATURA", "FATISL"})
        after.append(count(QLatin1String(table)));
    // The first ten tables, the movements and the counters are back to their counts before the
    // run, so every row written before the failure was undone. Index 10, the dropped plan table,
    // cannot be counted.
    EXPECT_EQ(after, before.mid(0, 10));
    EXPECT_EQ(count(QStringLiteral("CARIISL")), before.at(11));
    EXPECT_EQ(count(QStringLiteral("SAYACLAR")), before.at(12));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COALESCE(SUM(SIRANO), 0) FROM SAYACLAR")).toLongLong(),
              before.at(13));
}

TEST_P(OfficeDataTest, TheDemoCompanyIsFilledOnlyUnderItsOwnName)
{
    const QList<qint64> before = tableRows();
    // A path that does not name the demo company is refused before anything is written.
    const OfficeDataResult refused
        = FillDemoCompany(*m_sdm->DB, QStringLiteral("/x/DB/DUZIDAVUR.db"));
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.error, NotDemoCompanyText());
    EXPECT_EQ(tableRows(), before);
    const OfficeDataResult filled
        = FillDemoCompany(*m_sdm->DB, QStringLiteral("/x/DB/DEREVDEMO.db"));
    EXPECT_TRUE(filled.ok) << filled.error.toStdString();
    EXPECT_EQ(filled.counts.members, 20);
}

TEST_P(OfficeDataTest, BulkInsertWritesFullBatchesAndTheRest)
{
    // With batches of three, 0, 2, 3 and 7 rows cover no batch, a remainder only, one full batch,
    // and two full batches plus one.
    for (const int rows : {0, 2, 3, 7}) {
        SCOPED_TRACE(rows);
        exec(QStringLiteral("DELETE FROM DTKONTRATDURUM"));
        BulkInsert insert(*m_sdm->DB, QStringLiteral("DTKONTRATDURUM"),
                          {QStringLiteral("DURUMID"), QStringLiteral("DURUM")}, 3);
        for (int i = 0; i < rows; ++i)
            ASSERT_TRUE(insert.add({100 + i, QStringLiteral("Durum %1").arg(i)}));
        ASSERT_TRUE(insert.finish()) << insert.error().toStdString();
        EXPECT_EQ(insert.rowsWritten(), rows);
        EXPECT_EQ(count(QStringLiteral("DTKONTRATDURUM")), rows);
        // Keys 100 to 100 + rows - 1 sum to rows × 100 + rows × (rows - 1) / 2. For 7 rows that is
        // 700 + 21 = 721.
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT COALESCE(SUM(DURUMID), 0) FROM DTKONTRATDURUM")).toInt(),
            rows * 100 + rows * (rows - 1) / 2);
    }
    // A refused row (a key used twice) stops the batch with the table's name.
    exec(QStringLiteral("DELETE FROM DTKONTRATDURUM"));
    BulkInsert twice(*m_sdm->DB, QStringLiteral("DTKONTRATDURUM"),
                     {QStringLiteral("DURUMID"), QStringLiteral("DURUM")}, 2);
    // The second add fills the batch of two, and its duplicate key makes that add return false.
    EXPECT_TRUE(twice.add({1, QStringLiteral("a")}));
    EXPECT_FALSE(twice.add({1, QStringLiteral("b")}));
    EXPECT_TRUE(twice.error().startsWith(QLatin1String("DTKONTRATDURUM")));
}

INSTANTIATE_DB_TEST(OfficeDataTest);

TEST(OfficeNames, IdentityNumbersPassTheCheckDigits)
{
    // Indexes from 0 up to 900000000 all give numbers that pass the check digits, and 1 and 2 give
    // different numbers.
    for (const int index : {0, 1, 9, 12345, 899999999, 900000000})
        EXPECT_TRUE(IsValidTcKimlikNo(TcKimlikNoOf(index))) << index;
    EXPECT_NE(TcKimlikNoOf(1), TcKimlikNoOf(2));
}

TEST(OfficeNames, EmailsAreAsciiLowerCase)
{
    // Names are folded to ASCII lower case and joined with a dot before the domain. In these two
    // cases the third value does not change the result.
    EXPECT_EQ(EmailOf({QStringLiteral("Şule"), QStringLiteral("Çağlayık"), true},
                      QStringLiteral("example.com")),
              QStringLiteral("sule.caglayik@example.com"));
    EXPECT_EQ(EmailOf({QStringLiteral("İbrahim"), QStringLiteral("Öztürk"), false},
                      QStringLiteral("example.com")),
              QStringLiteral("ibrahim.ozturk@example.com"));
}

TEST(DemoCompany, NamesOfDemoCompanies)
{
    // A name counts as demo when the file's base name contains DEMO in any case. A DEMO folder
    // alone does not count, and neither does an empty name.
    const struct
    {
        const char *name;
        bool demo;
    } cases[] = {{"DEREVDEMO", true},  {"/home/u/DB/DEREVDEMO.db", true}, {"demo_ofis", true},
                 {"DUZIDAVUR", false}, {"/home/DEMO/DB/OFIS.db", false},  {"", false}};
    for (const auto &c : cases)
        EXPECT_EQ(IsDemoCompanyName(QLatin1String(c.name)), c.demo) << c.name;
}

TEST(OfficeSizes, TenYearsOfALargeOffice)
{
    // 200000 members over ten years give 250000 contracts with 52 instalments. Rooms per block × 2
    // × 35 must reach 250000, so each block holds at least 3572 rooms.
    const OfficeSize size = OfficeSize::tenYears(200000);
    EXPECT_EQ(size.contracts, 250000);
    EXPECT_EQ(size.instalments, 52);
    EXPECT_GE(size.roomsPerBlock * 2 * 35, size.contracts);
}

} // namespace
