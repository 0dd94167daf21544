#pragma once

#include "MemberFixture.h"

#include "business/ui/AccountForms.h"
#include "core/Formats.h"

#include <QDir>

// The member forms and the account windows registered, a fixed working day, a member with its
// account and a cash desk; movements and invoices are added with plain statements.
class AccountFormsTest : public MemberFormsTest
{
protected:
    void SetUp() override
    {
        MemberFormsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        SetProgramDateOverride(kToday);
        RegisterAccountForms();
        addMember(1, QStringLiteral("Ali"), QStringLiteral("Veli"));
        m_member = memberAccount(1).toInt();
        m_cash
            = scalar(QStringLiteral("SELECT MIN(CARIID) FROM KPM_CARI WHERE TIP = 'KASA'")).toInt();
        ASSERT_GT(m_member, 0);
        ASSERT_GT(m_cash, 0);
    }
    void TearDown() override
    {
        for (const char *name : {"TFKPMCARI", "TFCARIDETAY", "TFOdemeAl", "TFDTFatura"})
            RegisterFormClass(QLatin1String(name), {});
        SetProgramDateOverride(QDate());
        MemberFormsTest::TearDown();
    }

    // Writes the window's picture into $DEREVOZIRA_SCREENSHOTS when that names a folder.
    static void keepScreenshot(QWidget &window, const QString &name)
    {
        const QString folder = qEnvironmentVariable("DEREVOZIRA_SCREENSHOTS");
        if (!folder.isEmpty())
            window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

    static QDateTime day(int offset) { return QDateTime(kToday.addDays(offset), QTime(0, 0)); }

    // A movement of `account` against `counter` (0: none); returns its CARIISLID.
    int addMovement(int account, int counter, const QDateTime &date, double debit, double credit,
                    int realised = 1, const QVariant &invoice = QVariant())
    {
        exec(QStringLiteral("INSERT INTO CARIISL (CARIID, CARIID2, TARIH, BORC, ALACAK, ISLTUR, "
                            "GERCEKLESTI, FATCOUNTER, EVRAKNO, SUBEID) VALUES (?, ?, ?, ?, ?, "
                            "'KASA', ?, ?, 'E', 1)"),
             {account, counter == 0 ? QVariant() : QVariant(counter), date, debit, credit, realised,
              invoice});
        return scalar(QStringLiteral("SELECT MAX(CARIISLID) FROM CARIISL")).toInt();
    }
    void addInvoice(int id, const QVariant &account, const QDateTime &date, double total)
    {
        exec(QStringLiteral("INSERT INTO FATURA (FATID, FATNO, CARIID, TARIH, TUR, GTOPLAM, "
                            "FIPTAL) VALUES (?, ?, ?, ?, -1, ?, 0)"),
             {id, QStringLiteral("F%1").arg(id), account, date, total});
    }

    static inline const QDate kToday{2024, 5, 15};
    int m_member = 0;
    int m_cash = 0;
};
