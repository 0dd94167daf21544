/*
 * Drives the payment dialog TFOdemeAl through its window and then checks the database. Each test
 * opens the dialog with `dialog`, which sets the shared PaymentFilter before the fixture's `shown`
 * builds the window. The test fills the tOdeme dataset and types into the amount box, clicks the
 * post button, and reads back CARIISL, the QKPM_CARIISLEM view, the SAYACLAR counter and the
 * collected prompts. TearDown clears PaymentFilter so a filter set in one test never opens the
 * next test's dialog on an old movement. The two PaymentRules tests at the end call
 * PaymentFilterFor, PaymentMovementId and PaymentProblem directly, with no window.
 */
#include "AccountFixture.h"

#include "ModalDriver.h"

#include "business/accounts/PaymentEntry.h"
#include "business/accounts/ui/KPMCARI.h"
#include "business/accounts/ui/OdemeAl.h"
#include "business/invoices/OpenInvoice.h"
#include "business/shared/DataModule.h"
#include "core/dataset/DDSet.h"

#include <QPushButton>

// The payment dialog driven through its window, then the database checked.
class PaymentDialogTest : public AccountFormsTest
{
protected:
    void TearDown() override
    {
        // PaymentFilter is read when a dialog is built, so it is reset before the base fixture
        // tears the database down; a leftover filter would make the next test open an edit instead
        // of an insert.
        PaymentFilter.clear();
        AccountFormsTest::TearDown();
    }

    // The filter has to be set before `shown` constructs the dialog, because construction decides
    // between a new movement (empty filter) and editing the movement the filter names.
    std::unique_ptr<TFOdemeAl> dialog(const QString &filter = QString())
    {
        PaymentFilter = filter;
        return shown<TFOdemeAl>();
    }
    // A payment of the member into the cash desk, dated `offset` days from today.
    void fill(TFOdemeAl &d, const QString &amount, int offset = 0, int realised = 1)
    {
        // The accounts and date go straight into the dataset, bypassing the lookup combos; only
        // the amount is typed, so the dialog's own parsing of a comma decimal is exercised.
        d.tOdeme->setValue(QStringLiteral("CARIID"), m_member);
        d.tOdeme->setValue(QStringLiteral("CARIID2"), m_cash);
        d.tOdeme->setValue(QStringLiteral("TARIH"), day(offset));
        d.tOdeme->setValue(QStringLiteral("GERCEKLESTI"), realised);
        type(d.ALACAK, amount);
    }
    // Clicks "&Kaydet"; true when the dialog ended with 1.
    bool save(TFOdemeAl &d)
    {
        QTest::mouseClick(d.postButton(), Qt::LeftButton);
        // A refused save keeps the dialog open, so both conditions are needed: hidden with
        // Accepted means the save went through, while a dialog closed as Rejected does not count.
        return !d.isVisible() && d.result() == QDialog::Accepted;
    }
    // Counts every row of CARIISL, so each test expects the absolute number of movements it has
    // saved so far.
    int movements() { return count(QStringLiteral("CARIISL")); }
};

TEST_P(PaymentDialogTest, APaymentIsSavedOnceAndShowsOnBothAccountsOnOppositeSides)
{
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Ödeme Al"));
    EXPECT_EQ(d->tOdeme->state(), TDDSet::State::Insert);
    EXPECT_EQ(d->tOdeme->value(QStringLiteral("TARIH")).toDateTime(), day(0));
    EXPECT_EQ(d->tOdeme->value(QStringLiteral("GERCEKLESTI")).toInt(), 1);
    EXPECT_EQ(d->tOdeme->value(QStringLiteral("MODUL")).toInt(), 256);
    EXPECT_EQ(d->tOdeme->value(QStringLiteral("DOVIZ")).toString(), QStringLiteral("TL"));
    EXPECT_EQ(d->TARIH->focusPolicy(), Qt::ClickFocus) << "Tab passes the date by";
    QStringList kinds;
    for (int i = 0; i < d->ISLTUR->count(); ++i)
        kinds.append(d->ISLTUR->itemText(i));
    EXPECT_EQ(kinds, QStringList({"KASA", "BANKA", "CARİ"}));
    // "250,555" uses a comma as the decimal mark; the third decimal 5 rounds up, so the stored
    // amount is 250.56.
    fill(*d, QStringLiteral("250,555"));
    ASSERT_TRUE(save(*d)) << m_prompts.errors.join('\n').toStdString();

    // One CARIISL row becomes two QKPM_CARIISLEM rows, one per account: the member on the credit
    // side (ALACAK) and the cash desk on the debit side (BORC), checked below.
    ASSERT_EQ(movements(), 1);
    SqlQuery query(*m_sdm->DB);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT ALACAK, DALACAK, EVRAKNO, KYAPAN, SUBEID, "
                                          "ILKTARIH, KTARIH, KYAPANID FROM CARIISL")));
    ASSERT_TRUE(query.next());
    EXPECT_DOUBLE_EQ(query.value(0).toDouble(), 250.56) << "rounded to the cent, half up";
    EXPECT_DOUBLE_EQ(query.value(1).toDouble(), 250.56);
    EXPECT_EQ(query.value(2).toString(), QStringLiteral("1")) << "the first ODEMEALEVRAKNO";
    EXPECT_EQ(query.value(3).toString(), QString::number(m_sdm->UserID));
    EXPECT_EQ(query.value(4).toInt(), 1);
    EXPECT_EQ(query.value(5).toDateTime(), day(0));
    EXPECT_EQ(query.value(6).toDateTime(), day(0));
    EXPECT_EQ(query.value(7).toInt(), m_sdm->UserID) << "the planning list's own rows";
    query.finish();
    // Counts the view rows of one account; 1 for each account shows that the single movement is
    // listed once on each side.
    auto side = [&](int account) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM QKPM_CARIISLEM WHERE CARIID = ?"),
                      {account})
            .toInt();
    };
    EXPECT_EQ(side(m_member), 1);
    EXPECT_EQ(side(m_cash), 1);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("SELECT ALACAK FROM QKPM_CARIISLEM WHERE CARIID = ?"), {m_member})
            .toDouble(),
        250.56);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("SELECT BORC FROM QKPM_CARIISLEM WHERE CARIID = ?"), {m_cash})
            .toDouble(),
        250.56);

    // The next one without a number draws the next; a typed number is kept.
    auto second = dialog();
    // The second save takes number "2" from the counter, and the third keeps its typed "MK-7"; the
    // query finds both, and SIRANO reads 3 after the three saves.
    fill(*second, QStringLiteral("10"));
    ASSERT_TRUE(save(*second));
    auto third = dialog();
    fill(*third, QStringLiteral("10"));
    type(third->EVRAKNO, QStringLiteral("MK-7"));
    ASSERT_TRUE(save(*third));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CARIISL WHERE EVRAKNO IN ('2', "
                                    "'MK-7')"))
                  .toInt(),
              2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = "
                                    "'ODEMEALEVRAKNO'"))
                  .toInt(),
              3);
}

TEST_P(PaymentDialogTest, TheOpenInvoiceIsProposedWithWhatIsStillOpenOnItsAccount)
{
    // Invoice 9 of 1180 belongs to the member, and a movement of 500 is tied to it, so 680 is
    // still open; invoice 10 has no account.
    addInvoice(9, m_member, day(-10), 1180);
    addMovement(m_member, m_cash, day(-5), 0, 500, 1, 9);
    addInvoice(10, QVariant(), day(-3), 1180);
    // invoiceForm only owns the registration; the callback returns `shown` by reference, so
    // assigning `shown` later changes what the next dialog is offered.
    QObject invoiceForm;
    OpenInvoice shown{9, kToday.addDays(-10), QStringLiteral("F9"), m_member, 1180};
    RegisterOpenInvoice(&invoiceForm, [&shown] { return std::optional<OpenInvoice>(shown); });

    auto d = dialog();
    TDDSet &payment = *d->tOdeme;
    // The proposed amount is the invoice's open part: 1180 − 500 = 680.
    EXPECT_DOUBLE_EQ(payment.value(QStringLiteral("ALACAK")).toDouble(), 680);
    EXPECT_EQ(payment.value(QStringLiteral("CARIID")).toInt(), m_member);
    EXPECT_EQ(payment.value(QStringLiteral("FATCOUNTER")).toInt(), 9);
    EXPECT_EQ(payment.value(QStringLiteral("ISLTUR")).toString(), QStringLiteral("KASA"));
    EXPECT_EQ(payment.value(QStringLiteral("ACIKLAMA")).toString(),
              QStringLiteral("F9 Nolu05.05.2024 Tarihli Fatura Ödemesi"));
    // Saves a screenshot of the proposed payment under the name "odeme-al".
    keepScreenshot(*d, QStringLiteral("odeme-al"));
    payment.setValue(QStringLiteral("CARIID2"), m_cash);
    ASSERT_TRUE(save(*d)) << m_prompts.errors.join('\n').toStdString();
    // After the 680 is saved, a new dialog proposes 1180 − 500 − 680 = 0.
    EXPECT_DOUBLE_EQ(dialog()->tOdeme->value(QStringLiteral("ALACAK")).toDouble(), 0)
        << "paid in full";

    // For invoice 10, which has no account, the whole 1180 is proposed and the account is left
    // empty for the user to choose.
    shown = {10, kToday.addDays(-3), QStringLiteral("F10"), QVariant(), 1180};
    auto withoutAccount = dialog();
    EXPECT_DOUBLE_EQ(withoutAccount->tOdeme->value(QStringLiteral("ALACAK")).toDouble(), 1180);
    EXPECT_TRUE(withoutAccount->tOdeme->value(QStringLiteral("CARIID")).isNull());

    // An edited movement is not proposed anything; with the invoice form gone neither is a new
    // one.
    const int existing = addMovement(m_member, m_cash, day(0), 0, 75);
    EXPECT_DOUBLE_EQ(
        dialog(PaymentFilterFor(existing))->tOdeme->value(QStringLiteral("ALACAK")).toDouble(), 75);
    UnregisterOpenInvoice(&invoiceForm);
    // Once the registration is gone, a new dialog links no invoice, so FATCOUNTER stays null.
    EXPECT_TRUE(dialog()->tOdeme->value(QStringLiteral("FATCOUNTER")).isNull());
}

TEST_P(PaymentDialogTest, PastMovementsMustBeRealisedAndFutureOnesMayNotBe)
{
    // Each case gives a day offset from today, the realised flag, and the exact refusal text, or
    // null when the save must succeed.
    struct Case
    {
        int offset;
        int realised;
        const char *refusal; // nullptr: saved
    };
    // A past date (−1) must be realised, a future date (+1) may not be, and today (0) is accepted
    // either way, so four of the six cases save.
    const Case cases[] = {
        {-1, 0, "Eski Tarihli İşlem Gerçekleşti olmalı."},
        {-1, 1, nullptr},
        {1, 1, "Gelecek Tarihli İşlem Gerçekleşmiş Olamaz!"},
        {1, 0, nullptr},
        {0, 0, nullptr},
        {0, 1, nullptr},
    };
    int saved = 0;
    for (const Case &c : cases) {
        // The errors are cleared for each case, so the equality check below sees only this case's
        // prompt.
        m_prompts.errors.clear();
        auto d = dialog();
        fill(*d, QStringLiteral("40"), c.offset, c.realised);
        const bool accepted = save(*d);
        EXPECT_EQ(accepted, c.refusal == nullptr) << c.offset << " " << c.realised;
        if (c.refusal) {
            EXPECT_EQ(m_prompts.errors, QStringList(QString::fromUtf8(c.refusal)));
            EXPECT_TRUE(d->isVisible());
        } else {
            ++saved;
        }
        // `saved` is a running total, so a refused case must leave the row count where the
        // previous case left it.
        EXPECT_EQ(movements(), saved);
    }
}

TEST_P(PaymentDialogTest, BadInputIsRefusedInTurkishAndKeptInTheDialog)
{
    // None maps to a null QVariant, which leaves that account unset in the dataset.
    enum Account { None, Member, Cash };
    struct Case
    {
        const char *name;
        const char *amount;
        Account account;
        Account counter;
        int offset;
        const char *refusal;
    };
    const Account member = Member;
    const Account cash = Cash;
    // The texts are matched as substrings, so a case lists only a telling part. The −2 day offset
    // falls before the lock date, while the −1 offset in the previous test is still accepted.
    const Case cases[] = {
        {"zero", "0", member, cash, 0, "Ödeme tutarı sıfırdan büyük olmalıdır."},
        {"negative", "-5", member, cash, 0, "Ödeme tutarı sıfırdan büyük olmalıdır."},
        {"no account", "5", None, cash, 0, "Lütfen cari hesabı seçiniz."},
        {"no counter account", "5", member, None, 0, "Lütfen karşı hesabı seçiniz."},
        {"the same account", "5", cash, cash, 0, "Cari hesap ile karşı hesap aynı olamaz."},
        {"text in the amount", "beş yüz", member, cash, 0, "Ödeme"},
        {"before the lock date", "5", member, cash, -2, "Kilit tarihinden (14.05.2024)"},
    };
    for (const Case &c : cases) {
        m_prompts.errors.clear();
        auto d = dialog();
        auto accountOf = [&](Account which) {
            return which == None ? QVariant() : QVariant(which == Member ? m_member : m_cash);
        };
        d->tOdeme->setValue(QStringLiteral("CARIID"), accountOf(c.account));
        d->tOdeme->setValue(QStringLiteral("CARIID2"), accountOf(c.counter));
        d->tOdeme->setValue(QStringLiteral("TARIH"), day(c.offset));
        type(d->ALACAK, QString::fromUtf8(c.amount));
        EXPECT_FALSE(save(*d)) << c.name;
        // Exactly one prompt per refusal; a second message would mean the dialog went on after
        // refusing.
        ASSERT_EQ(m_prompts.errors.size(), 1) << c.name;
        EXPECT_TRUE(m_prompts.errors.first().contains(QString::fromUtf8(c.refusal)))
            << c.name << ": " << m_prompts.errors.first().toStdString();
        EXPECT_TRUE(d->isVisible()) << c.name;
        // The refused input stays in the dialog (insert state, accounts, date, typed amount) so
        // the user can correct it without retyping.
        EXPECT_EQ(d->tOdeme->state(), TDDSet::State::Insert) << c.name;
        EXPECT_EQ(d->tOdeme->value(QStringLiteral("CARIID")).toInt(), accountOf(c.account).toInt())
            << c.name;
        EXPECT_EQ(d->tOdeme->value(QStringLiteral("TARIH")).toDateTime(), day(c.offset));
        EXPECT_FALSE(d->ALACAK->text().isEmpty()) << c.name;
        EXPECT_EQ(movements(), 0) << c.name;
    }
    // No ODEMEALEVRAKNO counter row exists after all the refusals, so validation fails before any
    // document number is drawn.
    EXPECT_EQ(count(QStringLiteral("SAYACLAR"), QStringLiteral("TABLENAME = 'ODEMEALEVRAKNO'")), 0);
}

TEST_P(PaymentDialogTest, ARefusedRowWritesNothingAndDrawsNoNumber)
{
    // Makes the fixture refuse movement INSERTs, so this save passes validation and fails only
    // when the row is written.
    refuseMovements(QStringLiteral("INSERT"));
    auto d = dialog();
    fill(*d, QStringLiteral("99,90"));
    EXPECT_FALSE(save(*d));
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.first().contains(QStringLiteral("hareket reddedildi")));
    EXPECT_EQ(movements(), 0);
    // The counter row is absent as well, so the number drawn during the failed save was rolled
    // back together with the row.
    EXPECT_EQ(count(QStringLiteral("SAYACLAR"), QStringLiteral("TABLENAME = 'ODEMEALEVRAKNO'")), 0);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->tOdeme->state(), TDDSet::State::Insert);
    EXPECT_TRUE(d->tOdeme->value(QStringLiteral("EVRAKNO")).isNull())
        << "the number drawn in the undone save is not kept";
    // The typed "99,90" is still held as 99.9, so the user can retry after the refusal.
    EXPECT_DOUBLE_EQ(d->tOdeme->value(QStringLiteral("ALACAK")).toDouble(), 99.9);
}

TEST_P(PaymentDialogTest, AMovementIsEditedByItsFilterAndCancelledWithoutAWord)
{
    // Creates an existing movement of 75 to open by its filter; editing it must not add a second
    // row.
    const int id = addMovement(m_member, m_cash, day(0), 0, 75, 0);
    auto d = dialog(PaymentFilterFor(id));
    EXPECT_EQ(d->tOdeme->state(), TDDSet::State::Edit);
    EXPECT_EQ(d->LCARI1->currentText(), QStringLiteral("Ali Veli"));
    EXPECT_EQ(d->LCARI2->currentText(), QStringLiteral("MERKEZ KASA"));
    type(d->ALACAK, QStringLiteral("80"));
    ASSERT_TRUE(save(*d)) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(movements(), 1);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("SELECT ALACAK FROM CARIISL WHERE CARIISLID = ?"), {id}).toDouble(),
        80);
    // The edit keeps the document number the movement already had and does not draw a new one.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT EVRAKNO FROM CARIISL WHERE CARIISLID = ?"), {id}).toString(),
        QStringLiteral("E"));

    auto cancelled = dialog(PaymentFilterFor(id));
    type(cancelled->ALACAK, QStringLiteral("1"));
    // Cancelling asks no question, and the amount typed before it is dropped: the stored value
    // stays 80.
    QTest::mouseClick(cancelled->cancelButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("SELECT ALACAK FROM CARIISL WHERE CARIISLID = ?"), {id}).toDouble(),
        80);

    // A movement of a locked period is not changed; one deleted meanwhile opens a new one.
    const int locked = addMovement(m_member, m_cash, day(-3), 0, 5);
    auto old = dialog(PaymentFilterFor(locked));
    type(old->ALACAK, QStringLiteral("6"));
    EXPECT_FALSE(save(*old));
    EXPECT_EQ(m_prompts.errors.last(),
              QStringLiteral("Kilitli döneme ait işlemler değiştirilemez."));
    exec(QStringLiteral("DELETE FROM CARIISL WHERE CARIISLID = ?"), {id});
    auto gone = dialog(PaymentFilterFor(id));
    // The filter now finds no row, so the dialog falls back to a new insert with the default MODUL
    // of 256.
    EXPECT_EQ(gone->tOdeme->state(), TDDSet::State::Insert);
    EXPECT_EQ(gone->tOdeme->value(QStringLiteral("MODUL")).toInt(), 256);
}

TEST_P(PaymentDialogTest, TheAccountIsChosenFromTheCardsWhoseListsAreReadAgain)
{
    auto d = dialog();
    // The handler must be installed before the click, because the click blocks in the chooser's
    // modal loop until the handler closes it.
    OnNextModal([this](QWidget *window) {
        auto *cards = qobject_cast<TFKPMCARI *>(window);
        ASSERT_NE(cards, nullptr);
        // Locating the member and triggering ASec returns that card to the dialog as the chosen
        // account.
        ASSERT_TRUE(cards->tDBG->locate(QStringLiteral("CARIID"), m_member));
        cards->ASec->trigger();
    });
    QTest::mouseClick(d->BtnCari, Qt::LeftButton);
    EXPECT_EQ(d->tOdeme->value(QStringLiteral("CARIID")).toInt(), m_member);
    EXPECT_EQ(d->LCARI1->currentText(), QStringLiteral("Ali Veli"));

    // A card made while choosing is in both lists; closing without a choice changes nothing.
    OnNextModal([this](QWidget *window) {
        // A card inserted while the chooser is open must appear in both lookup lists once the
        // chooser closes, which shows that the lists are read again.
        exec(QStringLiteral("INSERT INTO KPM_CARI (CARIID, KODU, TIP, UNVANI) VALUES (900, "
                            "'B9', 'BANKA', 'Yeni Banka')"));
        // Closing without ASec is a choice of nothing, so CARIID keeps the member chosen before.
        window->close();
    });
    QTest::mouseClick(d->BtnCari, Qt::LeftButton);
    EXPECT_EQ(d->tOdeme->value(QStringLiteral("CARIID")).toInt(), m_member);
    EXPECT_GE(d->LCARI1->findText(QStringLiteral("Yeni Banka")), 0);
    EXPECT_GE(d->LCARI2->findText(QStringLiteral("Yeni Banka")), 0);
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

INSTANTIATE_DB_TEST(PaymentDialogTest);

TEST(PaymentRules, FiltersNameOneMovement)
{
    // The id is written with a leading zero ("042") and read back as 42. Parsing ignores case and
    // surrounding spaces, and every string in the list is rejected, including an empty id, extra
    // SQL, another column and a negative id.
    EXPECT_EQ(PaymentFilterFor(42), QStringLiteral("CARIISLID=042"));
    EXPECT_EQ(PaymentMovementId(QStringLiteral("CARIISLID=042")), 42);
    EXPECT_EQ(PaymentMovementId(QStringLiteral(" cariislid = 7 ")), 7);
    for (const char *other : {"", "CARIISLID=", "CARIISLID=1 OR 1=1", "CARIID=3", "CARIISLID=-1"})
        EXPECT_FALSE(PaymentMovementId(QLatin1String(other)).has_value()) << other;
}

TEST(PaymentRules, AMovementWithADebitMayCarryNoCredit)
{
    const QDate today(2024, 5, 15);
    // A debit of 50 with a credit of 0 is acceptable. Clearing the debit leaves nothing to post
    // and is refused, and a credit of 0.01 alone is acceptable again.
    PaymentInput input{1, 2, 0, 50, today, QDate(), true};
    // PaymentProblem takes the input, today and the lock date, and returns an empty text when the
    // payment is acceptable.
    EXPECT_TRUE(PaymentProblem(input, today, today.addDays(-1)).isEmpty());
    input.debit = QVariant();
    EXPECT_FALSE(PaymentProblem(input, today, today.addDays(-1)).isEmpty());
    input.credit = 0.01;
    EXPECT_TRUE(PaymentProblem(input, today, today.addDays(-1)).isEmpty());
    input.date = today.addDays(-1);
    EXPECT_TRUE(PaymentProblem(input, today, today.addDays(-1)).isEmpty())
        << "the lock date itself is still open";
}
