/*
 * Drives the account cards (TFKPMCARI), the account statement (TFCARIDETAY), the payment dialog
 * and the member form through their actions on each database backend. Modal dialogs are answered
 * by callbacks queued with OnNextModal before the action that opens them. Messages and questions
 * are collected in m_prompts, whose answers are set before a delete that asks. Rows are added with
 * the fixture's plain statements. Results are checked in the grid, the tables and the view
 * QKPM_CARIISLEM.
 */
#include "AccountFixture.h"

#include "ModalDriver.h"

#include "business/accounts/PaymentEntry.h"
#include "business/accounts/ui/CARIDETAY.h"
#include "business/accounts/ui/KPMCARI.h"
#include "business/accounts/ui/OdemeAl.h"
#include "business/members/ui/DTUye.h"
#include "business/shared/DataModule.h"
#include "business/shared/ui/PlannedRowColor.h"
#include "program/shell/MainCommandRegistry.h"
#include "stdforms/ui/FormOpeners.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QImage>

// The account cards and the statement driven through their windows.
class AccountWindowsTest : public AccountFormsTest
{
protected:
    // The filter is set before show, so the first read is already narrowed. The 0 before the id
    // matches the id-term form that BindIdTerms turns into a bound parameter.
    std::unique_ptr<TFCARIDETAY> statementOf(int account)
    {
        auto form = std::make_unique<TFCARIDETAY>();
        form->tDBG->eFilter = QStringLiteral("CARIID=0") + QString::number(account);
        form->show();
        QApplication::processEvents();
        return form;
    }
    // Uses recordCount, so the values cover the whole list, not just the first block read.
    static QList<double> column(TFStdDev &form, const char *field)
    {
        TDDSet &ds = *form.tDBG;
        const int index = ds.fieldByName(QLatin1String(field))->index();
        QList<double> values;
        for (int row = 0; row < ds.recordCount(); ++row)
            values.append(ds.rowValue(row, index).toDouble());
        return values;
    }
};

// An invoice form stand-in: the statement opens it by its class name.
class InvoiceFormStandIn : public TFStdDev
{
public:
    InvoiceFormStandIn()
    {
        // Gives the class registered as TFDTFatura a FATURA data set; the test then checks the
        // opened invoice's FATID on it.
        setWindowTitle(QStringLiteral("Fatura"));
        tDBG->eTableName = QStringLiteral("FATURA");
    }
};

TEST_P(AccountWindowsTest, ACardIsNumberedAsAnAccountAndChosenByItsKey)
{
    // Only checks that a main command with this name is registered.
    EXPECT_TRUE(RegisteredMainCommand(QStringLiteral("ToolButton10")));
    auto cards = shown<TFKPMCARI>();
    EXPECT_EQ(cards->windowTitle(), QStringLiteral("Cari Kartları"));
    cards->AEkle->trigger();
    // AEkle moves the form to its second view with a new card. Its type starts as CARI and its id
    // comes after the member's account.
    ASSERT_EQ(cards->currentView(), 1);
    EXPECT_EQ(cards->tDBG->value(QStringLiteral("TIP")).toString(), QStringLiteral("CARI"));
    const int id = cards->tDBG->value(QStringLiteral("CARIID")).toInt();
    EXPECT_GT(id, m_member);
    type(editor(cards.get(), "KODU"), QStringLiteral("B01"));
    type(editor(cards.get(), "UNVANI"), QStringLiteral("Ziraat Bankası"));
    // Chosen from the list, as a click in the open list does.
    auto *kind = editor<QComboBox>(cards.get(), "TIP");
    // textActivated is emitted by hand because setCurrentIndex does not emit it. The saved TIP of
    // BANKA shows the pick reached the record.
    kind->setCurrentIndex(kind->findText(QStringLiteral("BANKA")));
    emit kind->textActivated(kind->currentText());
    keepScreenshot(*cards, QStringLiteral("cari-kart"));
    cards->AKaydet->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT TIP FROM KPM_CARI WHERE CARIID = ?"), {id}).toString(),
              QStringLiteral("BANKA"));

    // Queued before SelectFromStdForm shows the list modally. The callback finds the cash desk and
    // picks it with ASec.
    OnNextModal([this](QWidget *dialog) {
        auto *list = qobject_cast<TFKPMCARI *>(dialog);
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->tDBG->locate(QStringLiteral("CARIID"), m_cash));
        list->ASec->trigger();
    });
    // After ASec the call returns 99, and the cash desk's id comes back as text in SelectedValue.
    EXPECT_EQ(SelectFromStdForm(QStringLiteral("TFKPMCARI")), 99);
    EXPECT_EQ(SelectedValue, QString::number(m_cash));
}

TEST_P(AccountWindowsTest, TheStatementShowsRunningBalancesAndPaintsPlannedRows)
{
    // In date order the balance runs 100, 100−30 = 70, 70 after the invoice of 0, then 70+50 =
    // 120. The movements added with GERCEKLESTI 0 still count in the balance.
    addMovement(m_member, m_cash, day(-3), 100, 0);
    addMovement(m_member, m_cash, day(-2), 0, 30, 0);
    addMovement(m_member, m_cash, day(2), 50, 0, 0);
    addInvoice(7, m_member, day(1), 0);
    auto form = statementOf(m_member);
    // Fatal mode stops the test at the first model rule the grid's model breaks.
    QAbstractItemModelTester tester(form->DBG->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cari Hesap Detayı"));
    EXPECT_EQ(column(*form, "BAKIYE"), QList<double>({100, 70, 70, 120}));
    QStringList shownCaptions;
    QHeaderView *header = form->DBG->horizontalHeader();
    // Captions are read in visual order, skipping hidden sections, so the list is what a user
    // sees.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            shownCaptions.append(
                form->DBG->model()->headerData(logical, Qt::Horizontal).toString());
    }
    EXPECT_EQ(shownCaptions, QStringList({"Ünvanı", "Karşı Hesap Ünvanı", "Tarih", "Evrak No",
                                          "İşlem Türü", "Borç", "Alacak", "Bakiye"}));
    const int balance = form->DBG->columnOf(QStringLiteral("BAKIYE"));
    // The grid shows money with a comma and two decimals.
    EXPECT_EQ(form->DBG->model()->index(3, balance).data().toString(), QStringLiteral("120,00"));

    // The planned rows (the second and the fourth) are painted, the others are not.
    for (int row = 0; row < 4; ++row) {
        const QVariant background = form->DBG->model()->index(row, 0).data(Qt::BackgroundRole);
        // Rows 1 and 3 are the two movements added with GERCEKLESTI 0; only they carry
        // PlannedRowColor.
        EXPECT_EQ(background.value<QColor>() == PlannedRowColor(), row == 1 || row == 3) << row;
    }
    form->resize(1100, 400);
    QApplication::processEvents();
    const QImage picture = form->DBG->viewport()->grab().toImage();
    // Two pixels into row 1 at x 2 lies inside its first cell, so the painted viewport is checked,
    // not only the model's role.
    const int y = form->DBG->rowViewportPosition(1) + 2;
    EXPECT_EQ(picture.pixelColor(2, y), PlannedRowColor());
    keepScreenshot(*form, QStringLiteral("cari-hesap-detayi"));
    // The grid is read-only; rows change through the payment dialog or the invoice, as the next
    // test shows.
    EXPECT_FALSE(form->DBG->isEditable()) << "the statement is changed in other windows";
}

TEST_P(AccountWindowsTest, RowsAreEditedInThePaymentDialogOrTheirInvoice)
{
    // The invoice of 1180 is two days back and the credit of 40 one day back, so date order gives
    // 1180, then 1180−40 = 1140.
    const int first = addMovement(m_member, m_cash, day(-1), 0, 40);
    addInvoice(9, m_member, day(-2), 1180);
    auto form = statementOf(m_member);
    EXPECT_EQ(column(*form, "BAKIYE"), QList<double>({1180, 1140}));

    // The movement: the payment dialog edits it and the list is read again.
    ASSERT_TRUE(form->tDBG->setCurrentRow(1));
    // AYenile on a movement row opens TFOdemeAl editing that movement. Raising the credit to 180
    // makes the re-read balance 1180−180 = 1000.
    OnNextModal([](QWidget *dialog) {
        auto *payment = qobject_cast<TFOdemeAl *>(dialog);
        ASSERT_NE(payment, nullptr);
        EXPECT_EQ(payment->tOdeme->state(), TDDSet::State::Edit);
        payment->tOdeme->setValue(QStringLiteral("ALACAK"), 180);
        QTest::mouseClick(payment->postButton(), Qt::LeftButton);
    });
    form->AYenile->trigger();
    // PaymentFilter is left at the filter for the edited movement's id. After AEkle it is empty.
    EXPECT_EQ(PaymentFilter, PaymentFilterFor(first));
    EXPECT_EQ(column(*form, "BAKIYE"), QList<double>({1180, 1000}));
    EXPECT_EQ(form->tDBG->currentRow(), 1) << "the list stays on the row";

    // The invoice row: without an invoice form it is said, with one the invoice opens.
    ASSERT_TRUE(form->tDBG->setCurrentRow(0));
    // With no form registered for TFDTFatura, AYenile on the invoice row only reports it. Once
    // InvoiceFormStandIn is registered, the same action opens it with AP 1 on FATID 9.
    form->AYenile->trigger();
    EXPECT_EQ(m_prompts.infos.last(), QStringLiteral("Fatura formu bu programda henüz yok."));
    RegisterFormClass<InvoiceFormStandIn>(QStringLiteral("TFDTFatura"));
    OnNextModal([](QWidget *dialog) {
        auto *invoice = dynamic_cast<InvoiceFormStandIn *>(dialog);
        ASSERT_NE(invoice, nullptr);
        EXPECT_EQ(invoice->AP, 1);
        EXPECT_EQ(invoice->tDBG->value(QStringLiteral("FATID")).toInt(), 9);
        invoice->close();
    });
    form->AYenile->trigger();

    // "Ekle": a new payment; the list shows it.
    OnNextModal([this](QWidget *dialog) {
        auto *payment = qobject_cast<TFOdemeAl *>(dialog);
        ASSERT_NE(payment, nullptr);
        EXPECT_EQ(payment->tOdeme->state(), TDDSet::State::Insert);
        payment->tOdeme->setValue(QStringLiteral("CARIID"), m_member);
        payment->tOdeme->setValue(QStringLiteral("CARIID2"), m_cash);
        // A credit of 0.5 adds a third row and takes the balance from 1000 to 999.5.
        payment->tOdeme->setValue(QStringLiteral("ALACAK"), 0.5);
        QTest::mouseClick(payment->postButton(), Qt::LeftButton);
    });
    form->AEkle->trigger();
    EXPECT_TRUE(PaymentFilter.isEmpty());
    EXPECT_EQ(column(*form, "BAKIYE"), QList<double>({1180, 1000, 999.5}));
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

TEST_P(AccountWindowsTest, SelectedMovementsAreDeletedAllOrNone)
{
    // Before the lock date (yesterday).
    const int kept = addMovement(m_member, m_cash, day(-2), 100, 0);
    // Day 0 is the fixed working day, after the lock date, so this movement may go. kept, two days
    // back, may not.
    const int deleted = addMovement(m_member, m_cash, day(0), 0, 30);
    addInvoice(5, m_member, day(0), 10);
    auto form = statementOf(m_member);
    // Three rows: the debit of 100, the credit of 30 and the invoice of 10.
    ASSERT_EQ(form->tDBG->recordCount(), 3);

    // With the invoice among them nothing is deleted.
    form->DBG->selectRow(1);
    // Rows 1 and 2 are selected together. One of them is the invoice, so the delete is refused as
    // a whole with a single error.
    form->DBG->selectionModel()->select(form->DBG->model()->index(2, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    form->ASil->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(
        m_prompts.errors.first().startsWith(QStringLiteral("Fatura satırları buradan silinemez")));
    EXPECT_TRUE(m_prompts.errors.first().contains(QStringLiteral("Seçili kayıtlardan hiçbiri")));
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 2);

    // The movement alone goes, from both accounts, and the balances follow.
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("CARIISLID"), deleted));
    form->DBG->selectCurrentRow();
    // The confirmation is answered Yes in advance; its text gives the number of selected rows.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->ASil->trigger();
    EXPECT_EQ(m_prompts.questions.last(),
              QStringLiteral("1 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CARIISLID FROM CARIISL")).toInt(), kept);
    // The deleted movement also leaves the cash desk's side of the view, where only the kept
    // movement's mirror remains.
    EXPECT_EQ(count(QStringLiteral("QKPM_CARIISLEM"), QStringLiteral("CARIID = ?"), {m_cash}), 1);
    // The kept debit of 100, then the invoice of 10, gives 110.
    EXPECT_EQ(column(*form, "BAKIYE"), QList<double>({100, 110}));
    // A LOG row is expected only when the connection has a user code.
    EXPECT_EQ(count(QStringLiteral("LOG"), QStringLiteral("[TABLE] = 'CARIISL'")),
              m_sdm->DB->eUserCode.isEmpty() ? 0 : 1);

    // A movement of a locked period stays.
    ASSERT_TRUE(form->tDBG->setCurrentRow(0));
    form->DBG->selectCurrentRow();
    // Row 0 is the kept movement, dated before the lock date, so the delete ends with the lock
    // error and the row stays.
    form->ASil->trigger();
    EXPECT_EQ(m_prompts.errors.last(),
              QStringLiteral("Kilit Tarihinden Önceki İşlemler Silinemez !"));
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 1);
}

TEST_P(AccountWindowsTest, AMovementTheDatabaseRefusesKeepsTheOthersSelectedWithIt)
{
    addMovement(m_member, m_cash, day(0), 100, 0);
    const int refused = addMovement(m_member, m_cash, day(0), 0, 30);
    addMovement(m_member, m_cash, day(0), 5, 0);
    // The trigger refuses the delete of the middle movement only.
    refuseMovements(QStringLiteral("DELETE"), QStringLiteral("OLD.CARIISLID = %1").arg(refused),
                    QStringLiteral("silinemez"));
    auto form = statementOf(m_member);
    ASSERT_EQ(form->tDBG->recordCount(), 3);
    form->DBG->selectAll();
    m_prompts.answers = {UserPrompts::Answer::Yes};
    // All three rows are confirmed. The refusal of the second undoes the delete already done for
    // the first, so the table and the cash desk's mirrors keep three rows each.
    form->ASil->trigger();
    EXPECT_EQ(m_prompts.questions.last(),
              QStringLiteral("3 Adet Seçili Kayıt Silinecektir. Emin misiniz ? "));
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.first().contains(QStringLiteral("silinemez")))
        << m_prompts.errors.first().toStdString();
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 3) << "the first row's delete is undone";
    EXPECT_EQ(count(QStringLiteral("QKPM_CARIISLEM"), QStringLiteral("CARIID = ?"), {m_cash}), 3);
    // Re-read with all rows still there: 100, 100−30 = 70, 70+5 = 75.
    EXPECT_EQ(column(*form, "BAKIYE"), QList<double>({100, 70, 75}));
}

TEST_P(AccountWindowsTest, TheCardsAndTheMemberFormOpenTheAccountsStatement)
{
    addMovement(m_member, m_cash, day(0), 0, 25);
    // Queues a check for the next modal window: a TFCARIDETAY with rows rows whose current CARIID
    // is account, which is then closed.
    auto statementOpened = [this](int account, int rows) {
        OnNextModal([account, rows](QWidget *dialog) {
            auto *statement = qobject_cast<TFCARIDETAY *>(dialog);
            ASSERT_NE(statement, nullptr);
            EXPECT_EQ(statement->tDBG->recordCount(), rows);
            EXPECT_EQ(statement->tDBG->value(QStringLiteral("CARIID")).toInt(), account);
            statement->close();
        });
    };
    auto cards = shown<TFKPMCARI>();
    EXPECT_TRUE(cards->ADetay->isVisible());
    // The cash desk's statement has one row, the mirror of the member's credit of 25.
    ASSERT_TRUE(cards->tDBG->locate(QStringLiteral("CARIID"), m_cash));
    statementOpened(m_cash, 1);
    cards->ADetay->trigger();

    auto members = shown<TFDTUye>();
    EXPECT_TRUE(members->mnuCariHesap->isVisible());
    ASSERT_TRUE(members->tDBG->locate(QStringLiteral("MID"), 1));
    statementOpened(m_member, 1);
    // mnuCariHesap on member 1 opens the statement of the account its trigger created.
    members->mnuCariHesap->trigger();
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

INSTANTIATE_DB_TEST(AccountWindowsTest);
