#pragma once

#include "MemberFixture.h"

#include "business/contracts/ContractRecord.h"
#include "business/contracts/ui/ContractForms.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"

// Members with and without accounts, a salesperson, property type 3 ("Deluxe", cash 90 000,
// instalments 120 000), room 312 (block 3, floor 1, flat 12), and the contract form registered.
class ContractTest : public MemberFormsTest
{
protected:
    static constexpr int kAyse = 1;      // a member with an account (the trigger's)
    static constexpr int kMehmet = 2;    // a member with an account
    static constexpr int kGuest = 3;     // a guest, not a member
    static constexpr int kNoAccount = 4; // a member without an account
    static constexpr int kSeller = 10;
    static constexpr int kType = 3;

    void SetUp() override
    {
        MemberFormsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_sdm->UserID = 7;
        RegisterContractForms();
        addMember(kAyse, QStringLiteral("Ayşe"), QStringLiteral("Işık"));
        addMember(kMehmet, QStringLiteral("Mehmet"), QStringLiteral("O'Neil"));
        addMember(kGuest, QStringLiteral("Gül"), QStringLiteral("Konuk"), 0);
        dropMemberTrigger();
        addMember(kNoAccount, QStringLiteral("Hesapsız"), QStringLiteral("Üye"));
        addStaff(kSeller, QStringLiteral("Selin"), QStringLiteral("Satar"));
        exec(QStringLiteral("INSERT INTO DTODATIP (ID, ADI, PESINFIYATI, TAKSITLIFIYATI, ODATIP) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {kType, QStringLiteral("Deluxe"), 90000, 120000, QStringLiteral("DLX")});
        exec(QStringLiteral("INSERT INTO ODALAR (ODANO, ODATIPI, BLOK, KAT, DAIRENO) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {QStringLiteral("312"), QStringLiteral("DLX"), 3, 1, 12});
    }
    void TearDown() override
    {
        RegisterFormClass(QStringLiteral("TFDTSozlesme2"), {});
        MemberFormsTest::TearDown();
    }

    // A data set over DTKONTRAT2 with the contract rules, open on `db` (DB when null).
    std::unique_ptr<TDDSet> contracts(TVorlindDB *db = nullptr, ContractRecordOptions options = {})
    {
        auto ds = std::make_unique<TDDSet>();
        ds->setConnection(db ? db : m_sdm->DB);
        ds->eTableName = QStringLiteral("DTKONTRAT2");
        InstallContractRules(*ds, std::move(options));
        EXPECT_TRUE(ds->open()) << ds->lastError().text.toStdString();
        return ds;
    }
    // A new contract that may be saved: a member, the property type and a price.
    static void newSale(TDDSet &ds, int member = kAyse, double price = 10800)
    {
        ASSERT_TRUE(ds.insert());
        ds.setValue(QStringLiteral("UYEID"), member);
        ds.setValue(QStringLiteral("DTODATIPID"), kType);
        ds.setValue(QStringLiteral("SATISFIYAT"), price);
    }
    // Posts and returns the stop's message ("" when saved).
    static QString postMessage(TDDSet &ds)
    {
        try {
            if (!ds.post())
                return ds.lastError().text;
        } catch (const EException &e) {
            return e.message();
        }
        return {};
    }
    QVariant contractValue(int id, const QString &column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM DTKONTRAT2 WHERE KONTRATID = ?").arg(column),
                      {id});
    }
    int accountOf(int member) { return memberAccount(member).toInt(); }
    void addInvoice(int id, int account)
    {
        exec(
            QStringLiteral("INSERT INTO FATURA (FATID, CARIID, GTOPLAM, TUR) VALUES (?, ?, 1, -1)"),
            {id, account});
    }
    void addMovement(int account, int contract = 0, double debit = 0, double credit = 0,
                     int realised = 1)
    {
        exec(QStringLiteral("INSERT INTO CARIISL (CARIID, KONTRATID, BORC, ALACAK, GERCEKLESTI) "
                            "VALUES (?, ?, ?, ?, ?)"),
             {account, contract == 0 ? QVariant() : QVariant(contract), debit, credit, realised});
    }
};
