#pragma once

#include "MemberFixture.h"

#include "business/accounts/ui/AccountForms.h"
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

    // The database refuses, with `message`, each `event` ("INSERT" or "DELETE") of a CARIISL
    // row for which `condition` (on NEW or OLD) holds; refuseMovements({}) ends that.
    void refuseMovements(const QString &event, const QString &condition = QStringLiteral("1 = 1"),
                         const QString &message = QStringLiteral("hareket reddedildi"))
    {
        refuseRows(QStringLiteral("CARIISL"), event, condition, message);
    }
    // The same for the rows of `table`; one table refuses at a time.
    void refuseRows(const QString &table, const QString &event, const QString &condition,
                    const QString &message)
    {
        const bool sqlite = backend() == DatabaseBackend::SQLite;
        if (!m_refused.isEmpty())
            exec(sqlite ? QStringLiteral("DROP TRIGGER REFUSE_ROW")
                        : QStringLiteral("DROP TRIGGER REFUSE_ROW ON ") + m_refusedTable);
        m_refused = event;
        m_refusedTable = table;
        if (event.isEmpty())
            return;
        if (sqlite) {
            exec(QStringLiteral("CREATE TRIGGER REFUSE_ROW BEFORE %1 ON %2 WHEN %3 "
                                "BEGIN SELECT RAISE(ABORT, '%4'); END")
                     .arg(event, table, condition, message));
            return;
        }
        exec(QStringLiteral("CREATE OR REPLACE FUNCTION REFUSE_ROW() RETURNS TRIGGER "
                            "LANGUAGE plpgsql AS $$ BEGIN IF %1 THEN RAISE EXCEPTION '%2'; END "
                            "IF; IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$")
                 .arg(condition, message));
        exec(QStringLiteral("CREATE TRIGGER REFUSE_ROW BEFORE %1 ON %2 FOR EACH ROW "
                            "EXECUTE FUNCTION REFUSE_ROW()")
                 .arg(event, table));
    }

    static inline const QDate kToday{2024, 5, 15};
    QString m_refused;
    QString m_refusedTable;
    int m_member = 0;
    int m_cash = 0;
};
