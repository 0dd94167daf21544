/*
 * Runs the contract form's payment plan and the planning form against a seeded database;
 * kContract, m_cash, m_member and kToday come from PlanTest. The first test follows one plan from
 * creation on TFDTSozlesme2, through transfer to movements, to the member statement and the TFPlan
 * list and totals. The second drives the realise, re-date and delete commands over hand-made
 * movements and a lock date. The third types plan lines into the grid through its keyboard
 * shortcuts. Prompts are answered in advance through m_prompts, and results are read back with
 * scalar and count.
 */
#include "PlanFixture.h"
#include "PlanningSelection.h"

#include "ModalDriver.h"
#include "business/contracts/ui/DTSozlesme2.h"
#include "business/plans/CollectionPlanning.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

class PlanFormTest : public PlanTest
{
protected:
    // Presses a key of the plan grid's shortcuts.
    static void planKey(TFDTSozlesme2 &form, const QKeySequence &key)
    {
        // The grid's keys are QShortcut children, so emitting activated stands in for pressing the
        // key.
        for (QShortcut *shortcut : form.PlanGrid->findChildren<QShortcut *>()) {
            if (shortcut->key() == key) {
                emit shortcut->activated();
                return;
            }
        }
        // Reaching here means no shortcut has that key; FAIL records the failure and returns.
        FAIL() << "no shortcut " << key.toString().toStdString();
    }
    QDate storedDate(int id)
    {
        return scalar(QStringLiteral("SELECT TARIH FROM CARIISL WHERE CARIISLID = ?"), {id})
            .toDate();
    }
    int realised(int id)
    {
        return scalar(QStringLiteral("SELECT GERCEKLESTI FROM CARIISL WHERE CARIISLID = ?"), {id})
            .toInt();
    }
};

TEST_P(PlanFormTest, APlanMadeOnTheContractIsFollowedInPlanningAndOnTheStatement)
{
    // Points plan creation at the fixture's cash account.
    WriteConfig(QStringLiteral("Kontrat"), QStringLiteral("Standart Odeme Kasa ID"),
                QString::number(m_cash));
    auto form = shown<TFDTSozlesme2>();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("KONTRATID"), kContract));
    form->AGor->trigger();
    ASSERT_EQ(form->currentView(), 1);
    ASSERT_TRUE(form->tPlan->isActive());

    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->BtnOdemePlaniOlustur->click();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    // Three lines: the 20000 down payment, 51 × 1538.46 and a last 1538.54.
    ASSERT_EQ(form->tPlan->recordCount(), 3);
    // 10000000 cents is the 100000.00 price.
    EXPECT_EQ(PlanTotalCents(storedLines()), 10000000);
    // The grid shows amounts with Turkish separators.
    EXPECT_EQ(form->PlanGrid->model()
                  ->index(1, form->PlanGrid->columnOf(QStringLiteral("TUTAR")))
                  .data()
                  .toString(),
              QStringLiteral("1.538,46"));
    keepScreenshot(*form, QStringLiteral("plan-satirlari"));

    // A second plan is refused.
    form->BtnOdemePlaniOlustur->click();
    EXPECT_TRUE(m_prompts.allMessages().contains(PlanExistsText()));
    // The refused second plan left the three stored lines as they were.
    EXPECT_EQ(count(QStringLiteral("DTKONTRATODEMEPLAN")), 3);

    // Transferred without an invoice: asked, confirmed, the invoice declined.
    m_prompts.answers = {UserPrompts::Answer::Yes, UserPrompts::Answer::No};
    form->BtnCariHesabaAktar->click();
    EXPECT_TRUE(m_prompts.infos.contains(QStringLiteral("Ödemeler Cari Hesaba İşlenmiştir.")))
        << m_prompts.allMessages().join('\n').toStdString();
    EXPECT_TRUE(m_prompts.questions.contains(
        QStringLiteral("Faturası kesilmemiş. Öncelikle fatura kesmek ister misiniz?")));
    // 53 movements: the down payment plus 51 + 1 instalments.
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("KONTRATID = 1")), 53);
    EXPECT_EQ(movementCents(QStringLiteral("ALACAK")), 10000000);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->BtnCariHesabaAktar->click();
    EXPECT_TRUE(m_prompts.allMessages().contains(PlanTransferredText()));
    // A second transfer is refused, and the whole table still has 53 rows, so nothing was added
    // anywhere.
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 53);

    // The member's statement shows every instalment.
    int statementRows = 0;
    OnNextModal([&statementRows](QWidget *dialog) {
        auto *statement = qobject_cast<TFStdDev *>(dialog);
        ASSERT_NE(statement, nullptr);
        statementRows = statement->tDBG->recordCount();
        statement->close();
    });
    form->BtnEkstre->click();
    EXPECT_EQ(statementRows, 53);

    // Planning: today and the next two months show the down payment and two instalments.
    auto plan = shown<TFPlan>();
    EXPECT_EQ(plan->mnuFormCaption->text(), QStringLiteral("Planlama"));
    EXPECT_EQ(plan->SDTP1->date(), kToday);
    // The default range runs from today to six days on, which would show only the down payment.
    EXPECT_EQ(plan->SDTP2->date(), kToday.addDays(6));
    plan->SDTP2->setDate(kToday.addMonths(2));
    plan->Filitrele();
    // The down payment today and the instalments one and two months on.
    ASSERT_EQ(plan->tDBG->recordCount(), 3);
    QStringList documents;
    for (int row = 0; row < 3; ++row)
        documents.append(plan->DBG->rowValue(row, QStringLiteral("EVRAKNO")).toString());
    EXPECT_EQ(documents, (QStringList{QStringLiteral("S10001 1/1"), QStringLiteral("S10001 1/51"),
                                      QStringLiteral("S10001 2/51")}));
    EXPECT_EQ(plan->EAcilisDevri->text(), QStringLiteral("-"));
    // Worked number: 20000 + 2 × 1538.46 = 23076.92, shown as (B) like any positive amount.
    EXPECT_EQ(plan->EDonemBorc->text(), QStringLiteral("23.076,92 YTL (B)"));
    EXPECT_EQ(plan->EDonemAlacak->text(), QStringLiteral("-"));
    EXPECT_EQ(plan->EDonemBakiye->text(), QStringLiteral("23.076,92 YTL (B)"));
    EXPECT_EQ(plan->EKapanisDevri->text(), QStringLiteral("23.076,92 YTL (B)"));
    keepScreenshot(*plan, QStringLiteral("planlama"));

    // Only planned rows, and only the user's own rows for a user below level 5.
    exec(QStringLiteral("UPDATE CARIISL SET GERCEKLESTI = 1 WHERE EVRAKNO = 'S10001 1/1'"));
    // Checking the box refilters on its own, without a Filitrele call.
    plan->CBSadecePlanlananlar->setChecked(true);
    EXPECT_EQ(plan->tDBG->recordCount(), 2);
    WriteConfig(QStringLiteral("Planlama"),
                QStringLiteral("Kullanıcılar Sadece Kendi Planlamalarını Görebilirler"),
                QStringLiteral("1"));
    // Level 4 is below 5, so the own-rows setting applies. User 8 sees nothing, while user 7 sees
    // both remaining rows.
    UserLevel = 4;
    m_sdm->UserID = 8;
    plan->Filitrele();
    EXPECT_EQ(plan->tDBG->recordCount(), 0);
    m_sdm->UserID = 7;
    plan->Filitrele();
    EXPECT_EQ(plan->tDBG->recordCount(), 2);
}

TEST_P(PlanFormTest, RealisingReDatingAndDeletingFollowTheDatesAndTheLock)
{
    // The last argument of 1 marks done as realised; the other rows are only planned.
    const int today = addMovement(m_member, m_cash, day(0), 0, 10, 0);
    const int tomorrow = addMovement(m_member, m_cash, day(1), 0, 20, 0);
    const int onLock = addMovement(m_member, m_cash, day(2), 0, 30, 0);
    const int later = addMovement(m_member, m_cash, day(3), 0, 40, 0);
    const int done = addMovement(m_member, m_cash, day(4), 0, 50, 1);
    setLockDate(1, kToday.addDays(2));
    auto plan = shown<TFPlan>();
    // All five days fall inside the default six-day range.
    ASSERT_EQ(plan->tDBG->recordCount(), 5);

    // One question covers both rows. Today's row is realised, and tomorrow's is refused with an
    // info message.
    SelectPlanningRows(*plan, {tomorrow, today});
    m_prompts.answers = {UserPrompts::Answer::Yes};
    plan->AGerceklesti->trigger();
    EXPECT_EQ(m_prompts.questions.value(0),
              QStringLiteral("2 Adet kaydın Gerçekleşti işareti konacaktır. Emin misiniz ? "));
    EXPECT_EQ(realised(today), 1);
    EXPECT_EQ(realised(tomorrow), 0);
    EXPECT_TRUE(m_prompts.infos.value(0).startsWith(
        QStringLiteral("İleri tarihli kayıtlar GERCEKLESTI olarak düzeltilemez.")));

    // Onto the lock date: refused, nothing moves; from it to a later date: allowed.
    m_prompts.infos.clear();
    SelectPlanningRows(*plan, {onLock, later});
    m_prompts.answers = {UserPrompts::Answer::Yes};
    // texts answers the date prompt that follows the confirmation.
    m_prompts.texts = {ShortDateText(kToday.addDays(2))};
    plan->ATopluTarih->trigger();
    EXPECT_TRUE(m_prompts.errors.value(0).startsWith(
        QStringLiteral("Kilitli dönemde işlem tarihi değişikliği yapılamaz.")));
    // The error leaves both dates as they were.
    EXPECT_EQ(storedDate(onLock), kToday.addDays(2));
    EXPECT_EQ(storedDate(later), kToday.addDays(3));
    m_prompts.answers = {UserPrompts::Answer::Yes};
    // 31 February is not a date, so the command is cancelled.
    m_prompts.texts = {QStringLiteral("31.02.2024")};
    plan->ATopluTarih->trigger();
    EXPECT_EQ(m_prompts.infos.value(0),
              QStringLiteral("Tarihi yanlış girdiniz. İşlem iptal edildi."));
    SelectPlanningRows(*plan, {onLock, later});
    m_prompts.answers = {UserPrompts::Answer::Yes};
    m_prompts.texts = {ShortDateText(kToday.addDays(8))};
    plan->ATopluTarih->trigger();
    // A row dated on the lock date itself may be moved to a later date.
    EXPECT_EQ(storedDate(onLock), kToday.addDays(8));
    EXPECT_EQ(storedDate(later), kToday.addDays(8));

    // Three rows of which one is realised: two go (kept in the backup), the third is named.
    WriteConfig(QStringLiteral("Planlama"),
                QStringLiteral("Planlamada Silinen Kayitlar Yedeklensin"), QStringLiteral("1"));
    m_prompts.infos.clear();
    // Both rows now lie eight days on, outside the default range, so the range is widened before
    // selecting them.
    plan->SDTP2->setDate(kToday.addDays(10));
    plan->Filitrele();
    SelectPlanningRows(*plan, {onLock, later, done});
    m_prompts.answers = {UserPrompts::Answer::Yes};
    plan->ASil->trigger();
    // Only the realised row survives; the backup table holds the two deleted rows.
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("CARIISLID IN (?, ?, ?)"),
                    {onLock, later, done}),
              1);
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("CARIISLID = ?"), {done}), 1);
    EXPECT_EQ(count(QStringLiteral("CARIISLYEDEK")), 2);
    ASSERT_EQ(m_prompts.infos.size(), 1);
    EXPECT_TRUE(m_prompts.infos.value(0).startsWith(
        QStringLiteral("Bu satır silinmeden atlandı. Nedeni : Bu formdan sadece planlanan "
                       "işlemler silinebilmektedir.")));
}

TEST_P(PlanFormTest, LinesTypedByHandAreCheckedBeforeTheyAreKept)
{
    auto form = shown<TFDTSozlesme2>();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("KONTRATID"), kContract));
    form->AGor->trigger();
    // Insert starts a new line that is already filled with defaults.
    planKey(*form, QKeySequence(Qt::Key_Insert));
    TDDSet &lines = *form->tPlan;
    ASSERT_EQ(lines.state(), TDDSet::State::Insert);
    EXPECT_EQ(lines.value(QStringLiteral("TURU")).toInt(), PlanLineDownPayment);
    EXPECT_EQ(lines.value(QStringLiteral("TARIH")).toDate(), kToday);
    EXPECT_EQ(lines.value(QStringLiteral("TAKSIT")).toInt(), 1);
    EXPECT_EQ(lines.value(QStringLiteral("DOVIZ")).toString(), QStringLiteral("TL"));
    EXPECT_FALSE(lines.value(QStringLiteral("KASAID")).isNull());

    lines.setValue(QStringLiteral("TUTAR"), -5);
    // Pressing Insert again first tries to keep the current line, and the negative amount stops it
    // before anything is written.
    planKey(*form, QKeySequence(Qt::Key_Insert));
    EXPECT_TRUE(m_prompts.errors.contains(QStringLiteral("Ödeme tutarı sıfırdan küçük olamaz.")))
        << m_prompts.allMessages().join('\n').toStdString();
    EXPECT_EQ(count(QStringLiteral("DTKONTRATODEMEPLAN")), 0);

    lines.setValue(QStringLiteral("TUTAR"), 500.005);
    planKey(*form, QKeySequence(Qt::Key_Insert));
    ASSERT_EQ(count(QStringLiteral("DTKONTRATODEMEPLAN")), 1);
    // 500.005 is stored rounded to the kuruş.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT TUTAR FROM DTKONTRATODEMEPLAN")).toDouble(),
                     500.01);
    // The next line is an instalment line one month on, with the configured count.
    ASSERT_EQ(lines.state(), TDDSet::State::Insert);
    EXPECT_EQ(lines.value(QStringLiteral("TURU")).toInt(), PlanLineInstalments);
    EXPECT_EQ(lines.value(QStringLiteral("TARIH")).toDate(), kToday.addMonths(1));
    EXPECT_EQ(lines.value(QStringLiteral("TAKSIT")).toInt(), 40);
    // Ctrl+Delete drops the pending insert without touching the line already stored.
    planKey(*form, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    EXPECT_EQ(lines.state(), TDDSet::State::Browse);
    EXPECT_EQ(count(QStringLiteral("DTKONTRATODEMEPLAN")), 1);
}

INSTANTIATE_DB_TEST(PlanFormTest);
