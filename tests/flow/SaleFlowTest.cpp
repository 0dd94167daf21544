/*
 * Drives one sale through the program's real windows as a signed-in user would: a new member, a
 * contract with room, seller and agency, its invoice, payment plan and transfer to the account,
 * collection planning with a payment, and both sides' statements. SetUp fixes the program date and
 * seeds a user, a property type, two rooms, a seller and an agency. Each modal window is answered
 * by a handler queued with OnNextModal before the click that opens it, and queued prompt answers
 * stand in for the user's replies. Each step checks the rows it should have written, and the audit
 * log is compared at the end.
 */
#include "MemberFixture.h"
#include "ModalDriver.h"
#include "PlanningSelection.h"

#include "business/accounts/ui/AccountForms.h"
#include "business/accounts/ui/CARIDETAY.h"
#include "business/accounts/ui/KPMCARI.h"
#include "business/accounts/ui/OdemeAl.h"
#include "business/contracts/ContractRules.h"
#include "business/contracts/ui/ContractForms.h"
#include "business/contracts/ui/DTSozlesme2.h"
#include "business/invoices/ui/DTFatura.h"
#include "business/invoices/ui/InvoiceForms.h"
#include "business/members/ui/DTPersonel.h"
#include "business/members/ui/DTUye.h"
#include "business/plans/ui/Plan.h"
#include "business/rooms/ui/DTODADURUM.h"
#include "core/Formats.h"
#include "core/PasswordHash.h"
#include "program/shell/MainCommandRegistry.h"
#include "program/shell/MainWindow.h"
#include "security/ui/Login.h"
#include "stdforms/ui/FormTabs.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>
#include <ostream>

// One sale walked through the program's own windows, from signing in to the statements, with the
// database checked after every step.
class SaleFlowTest : public MemberFormsTest
{
protected:
    static constexpr int kType = 3;
    static constexpr int kSeller = 10;
    static constexpr int kAgency = 5;
    static inline const QDate kToday{2024, 5, 15};

    void SetUp() override
    {
        MemberFormsTest::SetUp();
        // A skipped backend or a failed base setup leaves nothing to seed.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The session is the sign-in's to fill, forms open as tabs of the main window.
        UserLevel = 0;
        m_sdm->UserG.clear();
        TabbedForms = true;
        // The program takes kToday as today, so plan, invoice and movement dates can be compared
        // to fixed values.
        SetProgramDateOverride(kToday);
        RegisterAccountForms();
        RegisterContractForms();
        RegisterPlanForm();
        RegisterInvoiceForms();
        // Step 1 expects this handler to bring up the login dialog when the main window is first
        // shown.
        SetSignInHandler(RunSignIn);

        // The only user, at level 9; the password is stored hashed, so typing the plain text at
        // login must pass the program's own check.
        exec(QStringLiteral("INSERT INTO [USER] (KODU, ADI, SIFRESI, YETKISI, YGRUBU) VALUES "
                            "('ALI', 'Ali Satış', ?, 9, 0)"),
             {*HashPassword(QStringLiteral("GIZLI"))});
        // Property type 3, priced 100000 cash and 120000 on instalments with a 20000 down payment;
        // the contract in step 3 takes the instalment price.
        exec(QStringLiteral("INSERT INTO DTODATIP (ID, ADI, PESINFIYATI, TAKSITLIFIYATI, PESINAT, "
                            "ODATIP) VALUES (?, 'Deluxe', 100000, 120000, 20000, 'DLX')"),
             {kType});
        // DAIRENO is the last two digits of the room number, so room 313 gives 13, which step 3
        // expects on the contract.
        for (const char *room : {"312", "313"})
            exec(QStringLiteral("INSERT INTO ODALAR (ODANO, ODATIPI, BLOK, KAT, DAIRENO) VALUES "
                                "(?, 'DLX', 3, 1, ?)"),
                 {QLatin1String(room), QString::fromLatin1(room).right(2).toInt()});
        addStaff(kSeller, QStringLiteral("Selin"), QStringLiteral("Satar"));
        exec(QStringLiteral("INSERT INTO ACENTA (ACENTAID, KODU, UNVANI, DEREVOZIRA) VALUES "
                            "(?, 'GNS', 'Güneş Turizm', 1)"),
             {kAgency});
        // The lowest-numbered existing KASA account serves as the cash desk; SetUp writes none, so
        // one must already exist.
        m_cash
            = scalar(QStringLiteral("SELECT MIN(CARIID) FROM KPM_CARI WHERE TIP = 'KASA'")).toInt();
        ASSERT_GT(m_cash, 0);
    }
    void TearDown() override
    {
        // The window goes first so its open forms are gone before their classes are unregistered
        // below.
        m_window.reset();
        for (const char *name :
             {"TFKPMCARI", "TFCARIDETAY", "TFOdemeAl", "TFDTFatura", "TFDTSozlesme2", "TFPlan"})
            RegisterFormClass(QLatin1String(name), {});
        SetSignInHandler({});
        SetProgramDateOverride(QDate());
        PaymentFilter.clear();
        MemberFormsTest::TearDown();
    }

    // The form a main window command opened as a tab.
    template <typename Form> Form *openFromMainWindow(const char *command, const char *formName)
    {
        // Returns null when the command is missing or the tab found is not a Form; processEvents
        // lets the triggered command open its tab before it is looked up.
        QAction *action = m_window->command(QLatin1String(command));
        EXPECT_TRUE(action && action->isEnabled()) << command;
        if (!action)
            return nullptr;
        action->trigger();
        QApplication::processEvents();
        auto *form = qobject_cast<Form *>(FindFormTab(QLatin1String(formName)));
        EXPECT_NE(form, nullptr) << formName;
        return form;
    }

    static QDateTime day(const QDate &date) { return QDateTime(date, QTime(0, 0)); }
    // Rounds to kuruş, so 1923.07 becomes 192307 even when the double is stored just below it.
    static long long cents(const QVariant &amount) { return std::llround(amount.toDouble() * 100); }
    long long centsOf(const QString &sql, const QVariantList &binds = {})
    {
        return cents(scalar(sql, binds));
    }
    int auditRows(const QString &table, const QString &operation)
    {
        // Counts LOG rows for that table and operation written under the signed-in user, whose
        // name is stored as 'ALI (' followed by more text.
        return count(QStringLiteral("LOG"),
                     QStringLiteral("[TABLE] = ? AND ISLEM = ? AND [USER] "
                                    "LIKE 'ALI (%'"),
                     {table, operation});
    }
    // The audit rows as "TABLE OPERATION", oldest first; each must be the signed-in user's.
    QStringList auditTrail()
    {
        QStringList trail;
        SqlQuery query(*m_sdm->DB);
        EXPECT_TRUE(
            query.exec(QStringLiteral("SELECT [TABLE], ISLEM, [USER] FROM LOG ORDER BY LOGID")));
        while (query.next()) {
            EXPECT_TRUE(query.value(2).toString().startsWith(QStringLiteral("ALI (")));
            trail.append(query.value(0).toString() + QLatin1Char(' ') + query.value(1).toString());
        }
        return trail;
    }
    int movementOf(const QString &document)
    {
        return scalar(QStringLiteral("SELECT CARIISLID FROM CARIISL WHERE EVRAKNO = ?"), {document})
            .toInt();
    }

    // A statement as the window shows it: every row's running balance is the sum of the rows
    // above it; the rows, the final balance and the realised rows' balance in kuruş.
    struct StatementSeen
    {
        int rows = 0;
        int planned = 0;
        long long balance = 0;
        long long realisedBalance = 0;

        bool operator==(const StatementSeen &) const = default;
        friend void PrintTo(const StatementSeen &s, std::ostream *out)
        {
            *out << s.rows << " rows, " << s.planned << " planned, balance " << s.balance
                 << ", realised " << s.realisedBalance;
        }
    };
    // Recomputes the running balance from the debits and credits and checks it against each row's
    // BAKIYE, e.g. a debit of 120000 then a credit of 20000 must show 12000000 then 10000000
    // kuruş; rows with GERCEKLESTI 0 count as planned, the rest go into the realised balance.
    static StatementSeen readStatement(TFCARIDETAY &statement, int account)
    {
        StatementSeen seen;
        TDDSet &ds = *statement.tDBG;
        seen.rows = ds.recordCount();
        for (int row = 0; row < seen.rows; ++row) {
            const auto value = [&](const char *field) {
                return statement.DBG->rowValue(row, QLatin1String(field));
            };
            EXPECT_EQ(value("CARIID").toInt(), account);
            const long long change = cents(value("BORC")) - cents(value("ALACAK"));
            seen.balance += change;
            EXPECT_EQ(cents(value("BAKIYE")), seen.balance) << "row " << row;
            if (value("GERCEKLESTI").toInt() == 0)
                ++seen.planned;
            else
                seen.realisedBalance += change;
        }
        return seen;
    }
    // The statement the next modal window shows, read and closed.
    static void readNextStatement(int account, StatementSeen *seen)
    {
        // Must be queued before the action that opens the statement, because that call blocks
        // until the dialog closes; a failed ASSERT inside only leaves the handler.
        OnNextModal([account, seen](QWidget *dialog) {
            auto *statement = qobject_cast<TFCARIDETAY *>(dialog);
            ASSERT_NE(statement, nullptr);
            EXPECT_EQ(statement->windowTitle(), QStringLiteral("Cari Hesap Detayı"));
            *seen = readStatement(*statement, account);
            statement->close();
        });
    }

    std::unique_ptr<TFMain> m_window;
    int m_cash = 0;
};

TEST_P(SaleFlowTest, ASaleFromTheMemberToTheStatements)
{
    // 1. Sign in: the main window's first show asks for the user.
    m_window = std::make_unique<TFMain>();
    // Queued before show, so the login dialog the first show opens is filled in and confirmed.
    OnNextModal([](QWidget *dialog) {
        auto *login = qobject_cast<TFLogin *>(dialog);
        ASSERT_NE(login, nullptr);
        QTest::keyClicks(login->findChild<QLineEdit *>(QStringLiteral("EKodu")),
                         QStringLiteral("ALI"));
        QTest::keyClicks(login->findChild<QLineEdit *>(QStringLiteral("ESifre")),
                         QStringLiteral("GIZLI"));
        QTest::mouseClick(login->findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
    });
    m_window->show();
    // Lets pending events run, so the sign-in started by the show finishes before the session is
    // checked.
    QTest::qWait(0);
    ASSERT_TRUE(m_sdm->SignedIn) << m_prompts.allMessages().join('\n').toStdString();
    ASSERT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_sdm->User, QStringLiteral("ALI"));
    // SetUp reset UserLevel to 0, so 9 shows the sign-in copied the user's YETKISI.
    EXPECT_EQ(UserLevel, 9);
    const int userId = m_sdm->UserID;
    EXPECT_GT(userId, 0);

    // 2. The member register from the main window; a new member gets its account.
    auto *members = openFromMainWindow<TFDTUye>("BTNUYE", "FDTUye");
    ASSERT_NE(members, nullptr);
    EXPECT_EQ(members->tDBG->recordCount(), 0);
    members->AEkle->trigger();
    // AEkle switches to the edit view (1) with a new record, whose MID is read before saving.
    ASSERT_EQ(members->currentView(), 1);
    const int mid = members->tDBG->value(QStringLiteral("MID")).toInt();
    type(editor(members, "AD"), QStringLiteral("Ayşe"));
    type(editor(members, "SOYAD"), QStringLiteral("Işıkçı"));
    type(editor(members, "VATNO"), QStringLiteral("10000000146"));
    type(editor(members, "TEL2"), QStringLiteral("0532 111 22 33"));
    members->AKaydet->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("MISAFIR"), QStringLiteral("MID = ? AND DEREVOZIRA = 1"), {mid}),
              1);
    // The save is expected to have created a CARI account named after the member and linked it on
    // the member's record.
    const int account = memberAccount(mid).toInt();
    ASSERT_GT(account, 0);
    EXPECT_EQ(count(QStringLiteral("KPM_CARI"),
                    QStringLiteral("CARIID = ? AND TIP = 'CARI' AND UNVANI = 'Ayşe Işıkçı'"),
                    {account}),
              1);
    EXPECT_EQ(auditRows(QStringLiteral("MISAFIR"), QStringLiteral("EKLE")), 1);
    EXPECT_EQ(members->tDBG->value(QStringLiteral("CARIID")).toInt(), account);

    // 3. The contract: member, instalment price of the property type, room, salesperson and
    // agency commission; numbered at its first save.
    auto *contracts = openFromMainWindow<TFDTSozlesme2>("Btnodeme", "FDTSozlesme2");
    ASSERT_NE(contracts, nullptr);
    contracts->AEkle->trigger();
    ASSERT_EQ(contracts->currentView(), 1);
    // The member list opens as a modal picker; locating the new member and triggering ASec makes
    // it the contract's member.
    OnNextModal([mid](QWidget *dialog) {
        auto *list = qobject_cast<TFDTUye *>(dialog);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->tDBG->locate(QStringLiteral("MID"), mid));
        list->ASec->trigger();
    });
    QTest::mouseClick(contracts->BtnUyeSec, Qt::LeftButton);
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(contracts->tDBG->value(QStringLiteral("UYEID")).toInt(), mid);
    // Choosing the instalment sale kind before the property type makes the price the type's
    // instalment price, 120000 rather than 100000.
    choose(editor<TDBLookupCombo>(contracts, "TAKSITSAYI"), SaleKindInstalments);
    choose(editor<TDBLookupCombo>(contracts, "LDTODATIP"), kType);
    EXPECT_DOUBLE_EQ(contracts->tDBG->value(QStringLiteral("SATISFIYAT")).toDouble(), 120000);
    OnNextModal([](QWidget *dialog) {
        auto *rooms = qobject_cast<TFDTODADURUM *>(dialog);
        ASSERT_NE(rooms, nullptr);
        ASSERT_TRUE(rooms->tDBG->locate(QStringLiteral("ODANO"), QStringLiteral("313")));
        rooms->ASec->trigger();
    });
    QTest::mouseClick(contracts->BtnOdaSec, Qt::LeftButton);
    OnNextModal([](QWidget *dialog) {
        auto *staff = qobject_cast<TFDTPersonel *>(dialog);
        ASSERT_NE(staff, nullptr);
        ASSERT_TRUE(staff->tDBG->locate(QStringLiteral("ID"), kSeller));
        staff->ASec->trigger();
    });
    QTest::mouseClick(contracts->BtnSaticiSec, Qt::LeftButton);
    contracts->PCSozlesme->setCurrentIndex(1);
    choose(editor<TDBLookupCombo>(contracts, "ACENTAUNVANI"), kAgency);
    // 3 per cent of 120000 is 3600, expected below as ACKOMTUTAR 360000 kuruş.
    type(editor(contracts, "ACKOMORAN"), QStringLiteral("3"));
    editor(contracts, "DOSYANO")->setFocus(); // the rate is taken when its box is left
    contracts->PCSozlesme->setCurrentIndex(0);
    // The first save numbers the contract and its file, S10001 and D10001 for the first contract
    // of this database.
    contracts->AKaydet->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    ASSERT_EQ(count(QStringLiteral("DTKONTRAT2")), 1);
    const int contract = scalar(QStringLiteral("SELECT KONTRATID FROM DTKONTRAT2")).toInt();
    SqlQuery sale(*m_sdm->DB);
    ASSERT_TRUE(sale.exec(QStringLiteral("SELECT KONTRATNO, DOSYANO, UYEID, DTODATIPID, "
                                         "TAKSITSAYI, SATISFIYAT, ODANO, BLOK, KAT, DAIRENO, "
                                         "SATICIID, ACENTAID, ACKOMORAN, ACKOMTUTAR, DURUMID, "
                                         "IPTAL, KYAPANID, KONTRATTARIH FROM DTKONTRAT2")));
    ASSERT_TRUE(sale.next());
    EXPECT_EQ(sale.value(0).toString(), QStringLiteral("S10001"));
    EXPECT_EQ(sale.value(1).toString(), QStringLiteral("D10001"));
    EXPECT_EQ(sale.value(2).toInt(), mid);
    EXPECT_EQ(sale.value(3).toInt(), kType);
    EXPECT_EQ(sale.value(4).toInt(), SaleKindInstalments);
    EXPECT_EQ(cents(sale.value(5)), 12000000);
    EXPECT_EQ(sale.value(6).toString(), QStringLiteral("313"));
    EXPECT_EQ(sale.value(7).toInt(), 3);
    EXPECT_EQ(sale.value(8).toInt(), 1);
    EXPECT_EQ(sale.value(9).toInt(), 13);
    EXPECT_EQ(sale.value(10).toInt(), kSeller);
    EXPECT_EQ(sale.value(11).toInt(), kAgency);
    EXPECT_DOUBLE_EQ(sale.value(12).toDouble(), 3);
    EXPECT_EQ(cents(sale.value(13)), 360000);
    EXPECT_EQ(sale.value(14).toInt(), 0);
    EXPECT_EQ(sale.value(15).toInt(), 0);
    EXPECT_EQ(sale.value(16).toInt(), userId);
    EXPECT_EQ(sale.value(17).toDate(), kToday);
    sale.finish();
    EXPECT_EQ(auditRows(QStringLiteral("DTKONTRAT2"), QStringLiteral("EKLE")), 1);
    // The room status counts the share as sold.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT SATILAN FROM VW_DTODADURUM WHERE ODANO = '313'")).toInt(), 1);
    // Only room 313 was sold, so its status shows one sold share and 312 none.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT SATILAN FROM VW_DTODADURUM WHERE ODANO = '312'")).toInt(), 0);

    // 4a. "Fatura Kes": the sale invoice, opened in its form and saved there with its totals.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    bool invoiceShown = false;
    // Yes answers the invoice question; the invoice form then opens modally in its edit view and
    // is saved from there.
    OnNextModal([&invoiceShown](QWidget *dialog) {
        auto *invoice = qobject_cast<TFDTFatura *>(dialog);
        ASSERT_NE(invoice, nullptr);
        invoiceShown = invoice->currentView() == 1;
        invoice->AKaydet->trigger();
    });
    QTest::mouseClick(contracts->BtnFaturaKes, Qt::LeftButton);
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_TRUE(invoiceShown);
    ASSERT_EQ(count(QStringLiteral("FATURA")), 1);
    const int invoice = scalar(QStringLiteral("SELECT FATID FROM FATURA")).toInt();
    EXPECT_EQ(scalar(QStringLiteral("SELECT FATID FROM DTKONTRAT2")).toInt(), invoice);
    EXPECT_EQ(count(QStringLiteral("FATISL"), QStringLiteral("FATID = ? AND KDV = 8 AND ADET = 1"),
                    {invoice}),
              1);
    // The 120000 includes 8% VAT: the net line price is 120000 / 1.08 = 111111.11 and the VAT
    // 8888.89.
    EXPECT_EQ(centsOf(QStringLiteral("SELECT GTOPLAM FROM FATURA")), 12000000);
    EXPECT_EQ(centsOf(QStringLiteral("SELECT KDV FROM FATURA")), 888889);
    EXPECT_EQ(centsOf(QStringLiteral("SELECT BFIYAT FROM FATISL")), 11111111);
    EXPECT_EQ(count(QStringLiteral("FATURA"),
                    QStringLiteral("CARIID = ? AND TUR = -1 AND TARIH = ?"),
                    {account, day(kToday)}),
              1);

    // 4b. "Ödeme Planı Oluştur": the down payment today and 52 monthly instalments.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    contracts->BtnOdemePlaniOlustur->click();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    // Instalment count times amount, summed over the plan, gives back the 120000 price; the 53
    // instalments include the down payment row.
    EXPECT_EQ(centsOf(QStringLiteral("SELECT SUM(TAKSIT * TUTAR) FROM DTKONTRATODEMEPLAN WHERE "
                                     "KONTRATID = ?"),
                      {contract}),
              12000000);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(TAKSIT) FROM DTKONTRATODEMEPLAN")).toInt(), 53);
    // The down payment row, TURU 0, carries the type's 20000 and goes to the cash desk.
    EXPECT_EQ(count(QStringLiteral("DTKONTRATODEMEPLAN"),
                    QStringLiteral("TURU = 0 AND TUTAR = 20000 AND KASAID = ?"), {m_cash}),
              1);

    // 4c. "Cari Hesaba Aktar": one planned movement per instalment on the member's account.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    contracts->BtnCariHesabaAktar->click();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_TRUE(m_prompts.infos.contains(QStringLiteral("Ödemeler Cari Hesaba İşlenmiştir.")));
    // Each of the 53 plan rows becomes one unrealised credit on the member's account, against the
    // cash desk, tied to the invoice and with no debit.
    EXPECT_EQ(count(QStringLiteral("CARIISL"),
                    QStringLiteral("KONTRATID = ? AND CARIID = ? AND CARIID2 = ? AND "
                                   "GERCEKLESTI = 0 AND FATCOUNTER = ? AND BORC = 0"),
                    {contract, account, m_cash, invoice}),
              53);
    EXPECT_EQ(centsOf(QStringLiteral("SELECT SUM(ALACAK) FROM CARIISL")), 12000000);
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("KYAPAN = 'ALI' AND KYAPANID = ?"),
                    {userId}),
              53)
        << "recorded by the signed-in user";
    // The down payment 'S10001 1/1' is dated today, and 'S10001 2/51' two months later.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT TARIH FROM CARIISL WHERE EVRAKNO = 'S10001 1/1'")).toDate(),
        kToday);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT TARIH FROM CARIISL WHERE EVRAKNO = 'S10001 2/51'")).toDate(),
        kToday.addMonths(2));

    // 5. Collection planning: today's down payment realised, two instalments brought forward
    // to today, the first of them paid in the payment dialog.
    auto *plan = openFromMainWindow<TFPlan>("btnOdemePlan", "FPlan");
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->SDTP1->date(), kToday);
    ASSERT_EQ(plan->tDBG->recordCount(), 1) << "the down payment is due in the first week";
    const int down = movementOf(QStringLiteral("S10001 1/1"));
    // Marks only the down payment row, then realises it.
    SelectPlanningRows(*plan, {down});
    m_prompts.answers = {UserPrompts::Answer::Yes};
    plan->AGerceklesti->trigger();
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("GERCEKLESTI = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("CARIISLID = ? AND GERCEKLESTI = 1"),
                    {down}),
              1);

    // Widening the period to two months brings in the first two instalments beside the down
    // payment.
    plan->SDTP2->setDate(kToday.addMonths(2));
    plan->Filitrele();
    ASSERT_EQ(plan->tDBG->recordCount(), 3);
    const int first = movementOf(QStringLiteral("S10001 1/51"));
    const int second = movementOf(QStringLiteral("S10001 2/51"));
    SelectPlanningRows(*plan, {first, second});
    m_prompts.answers = {UserPrompts::Answer::Yes};
    // The queued text answers the date question and moves both selected instalments to today.
    m_prompts.texts = {ShortDateText(kToday)};
    plan->ATopluTarih->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    // The down payment plus the two moved instalments.
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("TARIH = ?"), {day(kToday)}), 3);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT VADE FROM CARIISL WHERE CARIISLID = ?"), {second}).toDate(),
        kToday.addMonths(2))
        << "only the date moves";

    // The cursor must be on the instalment, because AYenile opens the payment dialog for the
    // current row.
    ASSERT_TRUE(plan->tDBG->locate(QStringLiteral("CARIISLID"), first));
    OnNextModal([](QWidget *dialog) {
        auto *payment = qobject_cast<TFOdemeAl *>(dialog);
        ASSERT_NE(payment, nullptr);
        // Edit state shows the dialog changes the planned movement instead of adding one; the
        // space key ticks GERCEKLESTI before the post button saves.
        EXPECT_EQ(payment->tOdeme->state(), TDDSet::State::Edit);
        EXPECT_EQ(payment->ALACAK->text(), QStringLiteral("1.923,07"));
        payment->GERCEKLESTI->setFocus();
        QTest::keyClick(payment->GERCEKLESTI, Qt::Key_Space);
        QTest::mouseClick(payment->postButton(), Qt::LeftButton);
    });
    plan->AYenile->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("CARIISLID = ? AND GERCEKLESTI = 1"),
                    {first}),
              1);
    EXPECT_EQ(auditRows(QStringLiteral("CARIISL"), QStringLiteral("YENILE")), 1);
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 53) << "the payment is the planned movement";
    // The 20000 down payment plus the 1923.07 instalment: 21923.07.
    EXPECT_EQ(centsOf(QStringLiteral("SELECT SUM(ALACAK) FROM CARIISL WHERE GERCEKLESTI = 1")),
              2192307);

    // The balance panel sees the cash desk's side: what comes in is its debit.
    EXPECT_EQ(plan->EAcilisDevri->text(), QStringLiteral("-"));
    // The three rows now dated today, the two paid and the one moved: 20000 + 1923.07 + 1923.07 =
    // 23846.14, shown as a debit from the cash desk's side.
    EXPECT_EQ(plan->EDonemBorc->text(), QStringLiteral("23.846,14 YTL (B)"));
    EXPECT_EQ(plan->EDonemAlacak->text(), QStringLiteral("-"));
    EXPECT_EQ(plan->EDonemBakiye->text(), QStringLiteral("23.846,14 YTL (B)"));
    EXPECT_EQ(plan->EKapanisDevri->text(), QStringLiteral("23.846,14 YTL (B)"));

    // 6. The contract's balance: what was collected for it is owed to the member.
    QTest::mouseClick(contracts->BtnBakiye, Qt::LeftButton);
    // The 21923.07 collected, shown as a credit (A).
    EXPECT_EQ(contracts->BAKIYE->text(), QStringLiteral("21.923,07 (A)"));

    // The member's statement: the invoice owed, every instalment credited, planned or paid.
    StatementSeen member;
    readNextStatement(account, &member);
    members->mnuCariHesap->trigger();
    // 54 rows: the invoice and the 53 movements, 51 still planned; 120000 debited against 120000
    // credited leaves 0, while the realised rows alone leave 120000 less 21923.07.
    EXPECT_EQ(member, (StatementSeen{54, 51, 0, 12000000 - 2192307}));

    // The cash desk's statement, from the cards: the same movements on the other side.
    auto *cards = openFromMainWindow<TFKPMCARI>("ToolButton10", "FKPMCARI");
    ASSERT_NE(cards, nullptr);
    ASSERT_TRUE(cards->tDBG->locate(QStringLiteral("CARIID"), m_cash));
    StatementSeen cash;
    readNextStatement(m_cash, &cash);
    cards->ADetay->trigger();
    // The cash desk sees the 53 movements without the invoice: the member's credits are its
    // debits, 120000 in all and 21923.07 realised.
    EXPECT_EQ(cash, (StatementSeen{53, 51, 12000000, 2192307}));

    // Every change made in a window left its audit row, under the signed-in user.
    EXPECT_EQ(auditTrail(), (QStringList{"MISAFIR EKLE", "DTKONTRAT2 EKLE", "DTKONTRAT2 YENILE",
                                         "FATURA YENILE", "CARIISL YENILE"}));
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_TRUE(m_prompts.warnings.isEmpty()) << m_prompts.warnings.join('\n').toStdString();
}

INSTANTIATE_DB_TEST(SaleFlowTest);
