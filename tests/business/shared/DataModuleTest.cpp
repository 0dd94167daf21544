/*
 * Tests TFDM, the business data module, whose construction runs the startup steps against the
 * database. A first start creates the business tables and views, the six contract statuses, one
 * main cash desk and CONFIG rows marking the steps as done. A later start reruns a step only if
 * its mark is gone. Further tests cover recreated tables and keys, the standard branch setting,
 * and the member trigger that gives each new member one account and one web user. They also cover
 * CARI and KPM_CARI as the same rows, recomputed invoice totals, the room share and statement
 * views, and the counters. The last test composes SQL Server texts without any connection and
 * compares them with the expected statements.
 */
#include "business/shared/DataModule.h"
#include "business/shared/BusinessSchema.h"
#include "core/PasswordHash.h"
#include "core/db/SqlQuery.h"
#include "core/schema/SchemaUpgrade.h"
#include "core/settings/Config.h"
#include "support/DbFixture.h"

#include <memory>

class DataModuleTest : public DbTest
{
protected:
    // The module is destroyed first, while the base fixture's database is still there. The
    // window-system override is then cleared so it does not carry over into other tests.
    void TearDown() override
    {
        m_fdm.reset();
        SetWindowSystemPresent(std::nullopt);
        DbTest::TearDown();
    }

    // Clears the config cache so settings the test has just written are read again, then builds a
    // fresh TFDM, which runs the startup steps.
    void start()
    {
        m_sdm->ConfigCacheClear();
        m_fdm = std::make_unique<TFDM>();
    }

    // True only when the query runs and returns at least one row; a failing query counts as "not
    // there".
    bool exists(const QString &sql)
    {
        SqlQuery query(*m_sdm->DB);
        return query.exec(sql) && query.next();
    }
    // WHERE 1 = 0 returns no rows but still gives the result's column names, in table order.
    QStringList columnsOf(const QString &table)
    {
        SqlQuery query(*m_sdm->DB);
        EXPECT_TRUE(
            query.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0")));
        QStringList names;
        for (int i = 0; i < query.columnCount(); ++i)
            names.append(query.columnName(i));
        return names;
    }
    // DEREVOZIRA is set to 1 and VATNO is built from the id, so member 5 gets '12345678905', which
    // the account check expects as TCKIMLIKNO.
    void addMember(int mid, const QString &ad, const QString &soyad)
    {
        exec(QStringLiteral("INSERT INTO MISAFIR (MID, AD, SOYAD, VATNO, SEHIR, EMAIL, DEREVOZIRA) "
                            "VALUES (?, ?, ?, ?, ?, ?, 1)"),
             {mid, ad, soyad, QStringLiteral("1234567890%1").arg(mid), QStringLiteral("İZMİR"),
              QStringLiteral("uye%1@example.org").arg(mid)});
    }
    int count(const QString &table)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }

    std::unique_ptr<TFDM> m_fdm;
};

TEST_P(DataModuleTest, FirstStartCreatesTheSchemaAndTheNextStartRunsNoStep)
{
    start();
    // Every business table and every view for this dialect exists after the first start.
    for (const BusinessTable &table : BusinessTables())
        EXPECT_TRUE(TableExists(table.name)) << table.name.toStdString();
    for (const BusinessView &view : BusinessViews(m_sdm->DB->dialect()))
        EXPECT_TRUE(exists(m_sdm->DB->dialect().viewExistsSql(view.name)))
            << view.name.toStdString();
    // Six status rows, with status −1 named İPTAL.
    EXPECT_EQ(count(QStringLiteral("DTKONTRATDURUM")), 6);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT DURUM FROM DTKONTRATDURUM WHERE DURUMID = -1")).toString(),
        QStringLiteral("İPTAL"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KPM_CARI WHERE TIP = 'KASA'")).toInt(),
              1);
    // Without a setting, the standard branch is "1".
    EXPECT_EQ(StandardBranchId, QStringLiteral("1"));
    EXPECT_TRUE(m_prompts.allMessages().isEmpty())
        << m_prompts.allMessages().join('\n').toStdString();

    // The next start runs none of the steps: a dropped view stays away, nothing is shown even
    // with technical messages on.
    exec(QStringLiteral("DROP VIEW VW_DTKASABANKA"));
    // Turns on technical messages and a window system, so that any message from a rerun step would
    // reach m_prompts.
    WriteStationConfig(QStringLiteral("Database Islemleri"),
                       QStringLiteral("Teknik Hata Mesajlarini Uyar"), QStringLiteral("1"));
    SetWindowSystemPresent(true);
    start();
    EXPECT_FALSE(exists(m_sdm->DB->dialect().viewExistsSql(QStringLiteral("VW_DTKASABANKA"))));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KPM_CARI WHERE TIP = 'KASA'")).toInt(),
              1);
    EXPECT_TRUE(m_prompts.allMessages().isEmpty())
        << m_prompts.allMessages().join('\n').toStdString();

    // Removing the view's mark makes the next start create it again. It then lists the cash desk,
    // titled MERKEZ KASA.
    exec(QStringLiteral("DELETE FROM CONFIG WHERE KEYNAME = 'VW_DTKASABANKA 2 Olusturuldu'"));
    start();
    EXPECT_EQ(scalar(QStringLiteral("SELECT UNVANI FROM VW_DTKASABANKA")).toString(),
              QStringLiteral("MERKEZ KASA"));
}

TEST_P(DataModuleTest, MissingTimeshareTablesAreCreatedWithTheScriptsColumns)
{
    // Records each table's columns as the schema scripts made them, then drops every table. A
    // start must recreate each table with the same columns in the same order.
    QHash<QString, QStringList> scriptColumns;
    for (const BusinessTable &table : BusinessTables())
        scriptColumns[table.name] = columnsOf(table.name);
    for (const BusinessTable &table : BusinessTables())
        exec(QStringLiteral("DROP TABLE ") + table.name);
    start();
    for (const BusinessTable &table : BusinessTables()) {
        EXPECT_EQ(columnsOf(table.name), scriptColumns.value(table.name))
            << table.name.toStdString();
        SqlQuery duplicate(*m_sdm->DB);
        // Tables whose first column is an identity are left out of the key check.
        if (table.columns.first().identity)
            continue;
        // Inserts key 100 twice; the second insert must fail with a primary key error, which shows
        // the key was recreated.
        const QString insert
            = QStringLiteral("INSERT INTO %1 (%2) VALUES (100)").arg(table.name, table.key);
        if (table.name == QLatin1String("DTPRIMLER"))
            continue; // SIRKETID is required as well
        exec(insert);
        EXPECT_FALSE(duplicate.exec(insert)) << table.name.toStdString();
        EXPECT_EQ(duplicate.failure().kind, SqlErrorKind::PrimaryKey) << table.name.toStdString();
    }
}

TEST_P(DataModuleTest, StandardBranchComesFromTheSetting)
{
    WriteConfig(BusinessSection, QStringLiteral("Onburo Icin Standart Sube ID"),
                QStringLiteral("7"));
    start();
    EXPECT_EQ(StandardBranchId, QStringLiteral("7"));
    WriteConfig(BusinessSection, QStringLiteral("Onburo Icin Standart Sube ID"),
                QStringLiteral(" "));
    start();
    EXPECT_EQ(StandardBranchId, QStringLiteral("1"));
}

TEST_P(DataModuleTest, ANewMemberGetsExactlyOneAccountAndOneWebUser)
{
    // A clear web password in the settings; start() replaces it with its hash.
    WriteConfig(BusinessSection, WebPasswordKey, QStringLiteral("4821"));
    start();
    const QString hash = ReadConfig(BusinessSection, WebPasswordKey, QString());
    EXPECT_TRUE(IsPasswordHash(hash)) << "the clear setting is replaced by its hash";
    EXPECT_TRUE(CheckPassword(hash, QStringLiteral("4821")).matches);

    const int accountsBefore = count(QStringLiteral("KPM_CARI"));
    // The insert fires the member trigger: one new KPM_CARI row and one STDUSERS row.
    addMember(5, QStringLiteral("Ayşe"), QStringLiteral("Işık"));
    EXPECT_EQ(count(QStringLiteral("KPM_CARI")), accountsBefore + 1);
    EXPECT_EQ(count(QStringLiteral("STDUSERS")), 1);
    SqlQuery account(*m_sdm->DB);
    ASSERT_TRUE(account.exec(
        QStringLiteral("SELECT C.TIP, C.KODU, C.UNVANI, C.TCKIMLIKNO, C.SEHIR, C.CARIID "
                       "FROM MISAFIR M JOIN KPM_CARI C ON C.CARIID = M.CARIID WHERE M.MID = 5")));
    ASSERT_TRUE(account.next());
    // Account type CARI, the MID as code, "AD SOYAD" as title, VATNO as TCKIMLIKNO, and the
    // member's city.
    EXPECT_EQ(account.value(0).toString(), QStringLiteral("CARI"));
    EXPECT_EQ(account.value(1).toString(), QStringLiteral("5"));
    EXPECT_EQ(account.value(2).toString(), QStringLiteral("Ayşe Işık"));
    EXPECT_EQ(account.value(3).toString(), QStringLiteral("12345678905"));
    EXPECT_EQ(account.value(4).toString(), QStringLiteral("İZMİR"));
    // The counter never hands out the cash desk's id.
    EXPECT_NE(account.value(5).toInt(),
              scalar(QStringLiteral("SELECT CARIID FROM KPM_CARI WHERE TIP = 'KASA'")).toInt());
    SqlQuery user(*m_sdm->DB);
    ASSERT_TRUE(user.exec(
        QStringLiteral("SELECT U.NAME, U.CODE, U.PASSWORD, U.GROUPID, U.LANG, U.STATUS, U.EMAIL "
                       "FROM MISAFIR M JOIN STDUSERS U ON U.ID = M.STDUSERID WHERE M.MID = 5")));
    ASSERT_TRUE(user.next());
    EXPECT_EQ(user.value(0).toString(), QStringLiteral("Ayşe Işık"));
    // The web user gets the code "xxx" and the stored hash as password, group 1, language TR,
    // status 1 and the member's email.
    EXPECT_EQ(user.value(1).toString(), QStringLiteral("xxx"));
    EXPECT_EQ(user.value(2).toString(), hash);
    EXPECT_EQ(user.value(3).toInt(), 1);
    EXPECT_EQ(user.value(4).toString(), QStringLiteral("TR"));
    EXPECT_EQ(user.value(5).toInt(), 1);
    EXPECT_EQ(user.value(6).toString(), QStringLiteral("uye5@example.org"));

    // An update of a member that has both creates nothing.
    exec(QStringLiteral("UPDATE MISAFIR SET NOTLAR = 'not' WHERE MID = 5"));
    EXPECT_EQ(count(QStringLiteral("KPM_CARI")), accountsBefore + 1);
    EXPECT_EQ(count(QStringLiteral("STDUSERS")), 1);
    // Clearing the account gives the member a new one at the next save.
    exec(QStringLiteral("UPDATE MISAFIR SET CARIID = NULL WHERE MID = 5"));
    // Clearing CARIID gives the member a second account, so the account count rises by two in all.
    EXPECT_EQ(count(QStringLiteral("KPM_CARI")), accountsBefore + 2);
    EXPECT_GT(scalar(QStringLiteral("SELECT CARIID FROM MISAFIR WHERE MID = 5")).toInt(), 0);
}

TEST_P(DataModuleTest, EveryRowOfOneStatementGetsItsAccount)
{
    start();
    // One INSERT … SELECT adds two members, and each gets its own CARIID and STDUSERID, so the
    // trigger handles every row of the statement.
    exec(QStringLiteral(
        "INSERT INTO MISAFIR (MID, AD, SOYAD) SELECT 11, 'A', 'B' UNION ALL SELECT 12, 'C', NULL"));
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(DISTINCT CARIID) FROM MISAFIR WHERE MID IN (11, 12)"))
            .toInt(),
        2);
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT COUNT(DISTINCT STDUSERID) FROM MISAFIR WHERE MID IN (11, 12)"))
                  .toInt(),
              2);
    // Member 12 has a NULL surname, which becomes empty; the title is "C " with the space kept.
    EXPECT_EQ(scalar(QStringLiteral(
                         "SELECT C.UNVANI FROM KPM_CARI C JOIN MISAFIR M ON M.CARIID = C.CARIID "
                         "WHERE M.MID = 12"))
                  .toString(),
              QStringLiteral("C "));
    // Without a hashed initial password the web user has none.
    EXPECT_TRUE(
        scalar(QStringLiteral("SELECT PASSWORD FROM STDUSERS WHERE NAME = 'A B'")).isNull());
}

TEST_P(DataModuleTest, CariAndKpmCariAreTheSameRows)
{
    start();
    // A row inserted through CARI is visible in KPM_CARI, and an update made through KPM_CARI is
    // read back through CARI.
    exec(QStringLiteral(
        "INSERT INTO CARI (TIP, CARIID, UNVANI, KODU) VALUES ('BANKA', 900, 'Ziraat', 'B1')"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT UNVANI FROM KPM_CARI WHERE CARIID = 900")).toString(),
              QStringLiteral("Ziraat"));
    exec(QStringLiteral("UPDATE KPM_CARI SET UNVANI = 'Ziraat Bankası' WHERE CARIID = 900"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT UNVANI FROM CARI WHERE CARIID = 900")).toString(),
              QStringLiteral("Ziraat Bankası"));
    // VW_DTKASABANKA lists KASA and BANKA accounts: the main cash desk plus this bank.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM VW_DTKASABANKA")).toInt(), 2);
}

TEST_P(DataModuleTest, InvoiceTotalsComeFromTheLines)
{
    start();
    // Invoice 1: 2 × 100 = 200. A 10% line discount gives 20, and 5% of the remaining 180 gives 9,
    // so SIND is 29. VAT is 18% of 171 = 30.78, and the grand total is 171 × 1.18 = 201.78.
    exec(QStringLiteral("INSERT INTO FATURA (FATID, TOPLAM, GTOPLAM) VALUES (1, 5, 5)"));
    exec(QStringLiteral("INSERT INTO FATISL (FATID, ADET, BFIYAT, SATIRIND, SATIRIND2, KDV) VALUES "
                        "(1, 2, 100, 10, 5, 18)"));
    // Invoice 2 has no lines, so all four totals are overwritten with 0 rather than kept at 5.
    exec(QStringLiteral(
        "INSERT INTO FATURA (FATID, TOPLAM, SIND, KDV, GTOPLAM) VALUES (2, 5, 5, 5, 5)"));
    // Invoice 3: 10000 with no discount and 8% VAT gives 800 VAT and a total of 10800.
    exec(QStringLiteral("INSERT INTO FATURA (FATID) VALUES (3)"));
    exec(QStringLiteral("INSERT INTO FATISL (FATID, ADET, BFIYAT, KDV) VALUES (3, 1, 10000, 8)"));
    for (const char *id : {"1", "2", "3"})
        EXPECT_TRUE(m_fdm->RecomputeInvoiceTotals(QString::fromLatin1(id)));
    // The id text "1 OR 1=1" is refused, and the rows checked below keep the totals of their own
    // lines.
    EXPECT_FALSE(m_fdm->RecomputeInvoiceTotals(QStringLiteral("1 OR 1=1")));

    struct Case
    {
        int id;
        double toplam, sind, kdv, gtoplam;
    };
    for (const Case &c :
         {Case{1, 200, 29, 30.78, 201.78}, Case{2, 0, 0, 0, 0}, Case{3, 10000, 0, 800, 10800}}) {
        SqlQuery query(*m_sdm->DB);
        ASSERT_TRUE(query.exec(
            QStringLiteral("SELECT TOPLAM, SIND, KDV, GTOPLAM FROM FATURA WHERE FATID = ?"),
            {c.id}));
        ASSERT_TRUE(query.next());
        // GTOPLAM is written even for invoice 2, which has no lines.
        EXPECT_FALSE(query.value(3).isNull()) << c.id;
        EXPECT_NEAR(query.value(0).toDouble(), c.toplam, 1e-9) << c.id;
        EXPECT_NEAR(query.value(1).toDouble(), c.sind, 1e-9) << c.id;
        EXPECT_NEAR(query.value(2).toDouble(), c.kdv, 1e-9) << c.id;
        EXPECT_NEAR(query.value(3).toDouble(), c.gtoplam, 1e-9) << c.id;
    }
}

TEST_P(DataModuleTest, RoomSharesCountOnlyLiveContracts)
{
    start();
    // Room 101's type has no DTODATIP row, so its total falls back to 35 with none sold.
    exec(
        QStringLiteral("INSERT INTO ODALAR (ODANO, ODATIPI, DTBLOKE) VALUES ('101', 'STD', NULL)"));
    exec(QStringLiteral(
        "INSERT INTO ODALAR (ODANO, ODATIPI, DTBLOKE, X1) VALUES ('102', 'SUIT', 2, 40)"));
    exec(QStringLiteral(
        "INSERT INTO DTODATIP (ID, ADI, ODATIP, HISSESAYI) VALUES (1, 'Suit', 'SUIT', 10)"));
    exec(QStringLiteral("INSERT INTO MISAFIR (MID, AD) VALUES (1, 'Uye')"));
    const QString contract
        = QStringLiteral("INSERT INTO DTKONTRAT2 (KONTRATID, UYEID, ODANO, DURUMID, IPTAL) "
                         "VALUES (?, 1, '102', ?, ?)");
    exec(contract, {1, 0, 0});                                   // sold
    // A null of type Int binds NULL for IPTAL. A flag that was never set still counts the contract
    // as sold.
    exec(contract, {2, 1, QVariant(QMetaType(QMetaType::Int))}); // completed, flag never set: sold
    exec(contract, {3, 0, 1});                                   // cancelled
    exec(contract, {4, -2, 0});                                  // an offer
    exec(contract, {5, -1, 0});                                  // status cancelled
    SqlQuery query(*m_sdm->DB);
    ASSERT_TRUE(query.exec(QStringLiteral(
        "SELECT ODANO, TOPLAM, SATILAN, KALAN, X1, Y1 FROM VW_DTODADURUM ORDER BY ODANO")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(1).toInt(), 35);
    EXPECT_EQ(query.value(2).toInt(), 0);
    EXPECT_EQ(query.value(3).toInt(), 35);
    EXPECT_EQ(query.value(4).toInt(), 0);
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(1).toInt(), 10);
    // Only contracts 1 and 2 count. The expected 6 left equals 10 − 2 sold − the DTBLOKE value of
    // 2.
    EXPECT_EQ(query.value(2).toInt(), 2);
    EXPECT_EQ(query.value(3).toInt(), 6);
    EXPECT_EQ(query.value(4).toInt(), 40);
}

TEST_P(DataModuleTest, StatementShowsBothSidesAndInvoicesSoBalancesAddUp)
{
    start();
    addMember(5, QStringLiteral("Ali"), QStringLiteral("Veli"));
    const int member = scalar(QStringLiteral("SELECT CARIID FROM MISAFIR WHERE MID = 5")).toInt();
    const int cash
        = scalar(QStringLiteral("SELECT CARIID FROM KPM_CARI WHERE TIP = 'KASA'")).toInt();
    // Invoice 9 (1180) counts toward the member's balance. Invoice 10 has FIPTAL set and does not,
    // as the 580 balance below shows.
    exec(QStringLiteral("INSERT INTO FATURA (FATID, CARIID, TARIH, GTOPLAM, TUR, FATNO) VALUES (9, "
                        "?, ?, 1180, -1, 'F9')"),
         {member, QDateTime(QDate(2011, 3, 1), QTime(0, 0))});
    exec(QStringLiteral("INSERT INTO FATURA (FATID, CARIID, TARIH, GTOPLAM, TUR, FIPTAL) VALUES "
                        "(10, ?, ?, 999, -1, 1)"),
         {member, QDateTime(QDate(2011, 3, 1), QTime(0, 0))});
    // A payment of the invoice into the cash desk (no BORC written, no ISLTUR chosen) and a
    // planned instalment.
    exec(QStringLiteral(
             "INSERT INTO CARIISL (CARIID, CARIID2, TARIH, ALACAK, FATCOUNTER, GERCEKLESTI) "
             "VALUES (?, ?, ?, 500, 9, 1)"),
         {member, cash, QDateTime(QDate(2011, 3, 2), QTime(0, 0))});
    exec(QStringLiteral(
             "INSERT INTO CARIISL (CARIID, CARIID2, TARIH, BORC, ALACAK, ISLTUR, GERCEKLESTI) "
             "VALUES (?, ?, ?, 0, 100, '', 0)"),
         {member, cash, QDateTime(QDate(2011, 4, 2), QTime(0, 0))});

    auto sum = [&](const QString &where) {
        return scalar(QStringLiteral("SELECT SUM(BORC-ALACAK) FROM QKPM_CARIISLEM WHERE ") + where)
            .toDouble();
    };
    // Member balance (BORC − ALACAK): 1180 invoiced − 500 paid − 100 planned = 580.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("CARIID=0") + QString::number(member)), 1180 - 500 - 100);
    // The cash desk sees both movements from its side as debits: 500 + 100 = 600.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("CARIID=0") + QString::number(cash)), 600);
    // The invoice's open balance as the payment dialog computes it.
    EXPECT_DOUBLE_EQ(sum(QStringLiteral("FATCOUNTER=09 AND CARIID=0") + QString::number(member)),
                     680);
    // The payments of the invoice, as the invoice form lists them.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM QKPM_CARIISLEM WHERE CARIID=0")
                     + QString::number(member)
                     + QStringLiteral(" AND ISLTUR<>'FATURA' AND FATCOUNTER=9"))
                  .toInt(),
              1);
    SqlQuery query(*m_sdm->DB);
    ASSERT_TRUE(query.exec(
        QStringLiteral("SELECT KAYNAK, ISLEMTURU, BORC, FATCOUNTER, EVRAKNO, TARIH, CARIISLID "
                       "FROM QKPM_CARIISLEM WHERE CARIID = ? ORDER BY TARIH"),
        {member}));
    // The first row by date is the invoice itself: source FATURA, debit 1180, its number as
    // EVRAKNO, and a negative CARIISLID.
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toString(), QStringLiteral("FATURA"));
    EXPECT_DOUBLE_EQ(query.value(2).toDouble(), 1180);
    EXPECT_EQ(query.value(3).toInt(), 9);
    EXPECT_EQ(query.value(4).toString(), QStringLiteral("F9"));
    EXPECT_EQ(query.value(5).toDateTime(), QDateTime(QDate(2011, 3, 1), QTime(0, 0)));
    EXPECT_LT(query.value(6).toInt(), 0);
    // The cash desk sees the planned row with the member as counter account.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CARIUNVANI2 FROM QKPM_CARIISLEM WHERE CARITIP = 'KASA' "
                                    "AND GERCEKLESTI = 0"))
                  .toString(),
              QStringLiteral("Ali Veli"));
    EXPECT_TRUE(
        scalar(
            QStringLiteral(
                "SELECT ISLEMTURU FROM QKPM_CARIISLEM WHERE CARITIP = 'KASA' AND GERCEKLESTI = 0"))
            .toString()
            .contains(QLatin1String("CARIISL")));
}

TEST_P(DataModuleTest, CountersDrawnInTheDatabaseFollowTheProgramsRule)
{
    start();
    // A row written to SAYACLAR is read back through STDIDS, with SIRANO shown as LASTID.
    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('X', 10)"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT LASTID FROM STDIDS WHERE TABLENAME = 'X'")).toInt(),
              10);
    if (backend() != DatabaseBackend::PostgreSQL)
        return; // SQLite draws counters in the program
    // SIRANO holds the next value to hand out. A new name yields 1 and stores 2, its next call
    // yields 2, and X, stored at 10, yields 10.
    EXPECT_EQ(scalar(QStringLiteral("SELECT SPREADID('YENI')")).toInt(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'YENI'")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SPREADID('YENI')")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SPREADID('X')")).toInt(), 10);
}

INSTANTIATE_DB_TEST(DataModuleTest);

// SQL Server texts, composed without a connection.
TEST(BusinessTexts, SqlServerStatementsKeepTheProgramsShape)
{
    // The dialect only composes texts; no SQL Server connection is opened.
    const auto ms = CreateDialect(DatabaseBackend::SqlServer);
    // The totals statement is compared character for character, spacing included.
    EXPECT_EQ(
        InvoiceTotalsSql(*ms, 12),
        QStringLiteral(
            " UPDATE FATURA SET TOPLAM=T.TOPLAM , SIND=T.SIND,  KDV=T.KDV,  GTOPLAM=T.GTOPLAM FROM "
            " "
            "(SELECT ISNULL(SUM(BFIYAT*ADET),0) AS TOPLAM, "
            "ISNULL(SUM((BFIYAT*ADET*ISNULL(SATIRIND,0)/100) "
            "+(BFIYAT*ADET*(100-ISNULL(SATIRIND,0))/100)*ISNULL(SATIRIND2,0)/100),0) AS SIND, "
            "ISNULL(SUM((BFIYAT*ADET-((BFIYAT*ADET*ISNULL(SATIRIND,0)/100) "
            "+(BFIYAT*ADET*(100-ISNULL(SATIRIND,0))"
            "/100)*ISNULL(SATIRIND2,0)/100)) * ISNULL(KDV,0)/100),0) AS "
            "KDV,ISNULL(SUM((BFIYAT*ADET-((BFIYAT*ADET*"
            "ISNULL(SATIRIND,0)/100) "
            "+(BFIYAT*ADET*(100-ISNULL(SATIRIND,0))/100)*ISNULL(SATIRIND2,0)/100)) * "
            "(100+ISNULL(KDV,0))/100),0) AS GTOPLAM FROM FATISL WHERE FATID=012)  T,FATURA WHERE "
            "FATID=012"));
    // Five views: 0 is the counter view, 1 the member name list, 3 the cash and bank list, and 4
    // the room status view with 35 shares when HISSESAYI is NULL.
    const QList<BusinessView> views = BusinessViews(*ms);
    ASSERT_EQ(views.size(), 5);
    EXPECT_EQ(views.at(0).body,
              QStringLiteral("SELECT TABLENAME, SIRANO AS LASTID FROM dbo.SAYACLAR"));
    EXPECT_EQ(
        views.at(1).body,
        QStringLiteral(
            "SELECT MID,ISNULL(AD,'')+' '+ISNULL(SOYAD,'')+' ('+ISNULL(VATNO,'')+')' AS ADSOYAD, "
            "CARIID FROM MISAFIR WHERE ISNULL(DEREVOZIRA,0)=1"));
    EXPECT_EQ(views.at(3).body,
              QStringLiteral(
                  "SELECT CARIID,UNVANI,KODU FROM [KPM_CARI] WHERE ( (TIP IN ('KASA','BANKA')) )"));
    EXPECT_TRUE(views.at(4).body.contains(QStringLiteral("ISNULL(HISSESAYI,35) AS TOPLAM")));

    QStringList texts;
    // Each step uses its own SQL Server text when it has one; otherwise the dialect's ADD
    // statements for its columns are joined into one text.
    for (const ColumnStep &step : ContractColumnSteps() + LaterColumnSteps())
        texts.append(step.sqlServerText.isEmpty()
                         ? ms->addColumnsSql(step.table, step.columns).join(QString())
                         : step.sqlServerText);
    EXPECT_TRUE(texts.first().startsWith(
        QStringLiteral("ALTER TABLE DTKONTRAT2 ADD DOSYANO NVARCHAR(50),DURUMID INT,")));
    EXPECT_TRUE(texts.first().endsWith(QStringLiteral(",VEKALET INT,VEKALETNO NVARCHAR(50)")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ALTER TABLE CARIISL ADD  ISIM NVARCHAR(100)")));
    EXPECT_TRUE(texts.contains(QStringLiteral("ALTER TABLE MISAFIR ADD STDUSERID INT")));

    // The member trigger on MISAFIR fires for both INSERT and UPDATE and reads the Inserted rows.
    // It matches the '$argon2id$' prefix, so a web user gets a password only when the setting
    // holds a hash.
    const TriggerDdl trigger
        = ms->triggerDdl(MemberTriggerTable + QLatin1Char('_') + MemberTriggerSuffix,
                         MemberTriggerTable, {QStringLiteral("INSERT"), QStringLiteral("UPDATE")},
                         MemberTriggerBody(*ms, QStringLiteral("DerevOzira")));
    ASSERT_EQ(trigger.create.size(), 1);
    EXPECT_TRUE(trigger.create.first().startsWith(QStringLiteral(
        " CREATE TRIGGER MISAFIR_CARI_STDUSER_EKLE ON MISAFIR FOR INSERT, UPDATE AS ")));
    EXPECT_TRUE(trigger.create.first().contains(QStringLiteral("FROM Inserted")));
    EXPECT_TRUE(trigger.create.first().contains(QStringLiteral("LIKE '$argon2id$%'")));
    // SPREADID is created as a stored procedure that returns the new id through an OUTPUT
    // parameter.
    EXPECT_TRUE(ms->createRoutineSql(QStringLiteral("SPREADID"), SpreadIdBody(*ms))
                    .startsWith(QStringLiteral(" CREATE  PROCEDURE [dbo].[SPREADID]  \r\n@TNAME "
                                               "NVARCHAR(255), @NEWID INT OUTPUT")));
}
