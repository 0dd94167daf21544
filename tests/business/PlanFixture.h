/*
 * Extends the account fixture for payment-plan tests. It adds the contract and planning forms,
 * user ali with id 7, property type 3 and contract 1 for the fixture's member. TearDown
 * unregisters both forms before the account fixture cleans up. The helpers write plan lines, build
 * the PlanTransfer matching this contract, read the stored lines back, sum movements in kuruş and
 * set a branch's lock date.
 */
#pragma once

#include "AccountFixture.h"

#include "business/contracts/ui/ContractForms.h"
#include "business/plans/PaymentPlan.h"
#include "business/plans/ui/Plan.h"
#include "core/settings/Config.h"
#include "security/LockDate.h"

#include <cmath>

// The account windows, the contract form and the planning form registered; member 1 with its
// account, a cash desk, property type 3 (down payment 20 000) and contract 1 ("S10001", an
// instalment sale of 100 000 to member 1) on the fixed working day.
class PlanTest : public AccountFormsTest
{
protected:
    static constexpr int kContract = 1;
    static constexpr int kType = 3;

    void SetUp() override
    {
        AccountFormsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The user id and code are the same values transfer() puts into the PlanTransfer.
        m_sdm->UserID = 7;
        m_sdm->User = QStringLiteral("ali");
        RegisterContractForms();
        RegisterPlanForm();
        exec(QStringLiteral("INSERT INTO DTODATIP (ID, ADI, PESINFIYATI, TAKSITLIFIYATI, PESINAT) "
                            "VALUES (?, 'Deluxe', 90000, 100000, 20000)"),
             {kType});
        // UYEID 1 is the member AccountFormsTest added. The contract is in TL, not cancelled, with
        // status 0 and one instalment.
        exec(QStringLiteral("INSERT INTO DTKONTRAT2 (KONTRATID, KONTRATNO, UYEID, DTODATIPID, "
                            "SATISFIYAT, TAKSITSAYI, DURUMID, IPTAL, SATISDOVIZ) VALUES (?, "
                            "'S10001', 1, ?, 100000, 1, 0, 0, 'TL')"),
             {kContract, kType});
    }
    void TearDown() override
    {
        for (const char *name : {"TFDTSozlesme2", "TFPlan"})
            RegisterFormClass(QLatin1String(name), {});
        AccountFormsTest::TearDown();
    }

    void addPlanLine(int kind, const QDate &date, int count, double amount)
    {
        // Every line is in TL at rate 1, paid through the fixture's cash desk, with the date taken
        // at midnight.
        exec(QStringLiteral("INSERT INTO DTKONTRATODEMEPLAN (KONTRATID, TURU, TARIH, TAKSIT, "
                            "TUTAR, DOVIZ, KUR, KASAID) VALUES (?, ?, ?, ?, ?, 'TL', 1, ?)"),
             {kContract, kind, QDateTime(date, QTime(0, 0)), count, amount, m_cash});
    }
    // branchId 1 is the SUBEID that addMovement writes, and today is the fixture's fixed working
    // day.
    PlanTransfer transfer() const
    {
        PlanTransfer t;
        t.contractId = kContract;
        t.contractNo = QStringLiteral("S10001");
        t.memberAccount = m_member;
        t.userCode = QStringLiteral("ali");
        t.userId = 7;
        t.branchId = 1;
        t.today = kToday;
        return t;
    }
    QList<PlanLine> storedLines()
    {
        QString error;
        const auto lines = ReadPlanLines(*m_sdm->DB, kContract, &error);
        // A failed read is reported with its error text, and an empty list is returned so the test
        // can go on.
        EXPECT_TRUE(lines) << error.toStdString();
        return lines.value_or(QList<PlanLine>{});
    }
    // The sum of a column over the contract's movements, in kuruş.
    long long movementCents(const QString &column)
    {
        // Rounding to whole kuruş lets sums of doubles compare exactly: 0.1 + 0.2 gives 30. With
        // no movements, SUM is null and gives 0.
        return std::llround(
            scalar(QStringLiteral("SELECT SUM(%1) FROM CARIISL WHERE KONTRATID = ?").arg(column),
                   {kContract})
                .toDouble()
            * 100);
    }
    void setLockDate(int branch, const QDate &date)
    {
        // The date is stored in section Sistem as a day number, under a key naming the branch. For
        // branch 1 the key is "Kilit Tarihi ( SubeID=1 )".
        WriteConfig(QStringLiteral("Sistem"),
                    QStringLiteral("Kilit Tarihi ( SubeID=%1 )").arg(branch),
                    QString::number(DayNumber(date)));
    }
};
