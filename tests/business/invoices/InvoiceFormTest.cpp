/*
 * Drives the invoice form through its widgets, actions and keys as a user would, then checks what
 * reaches the database, in parametrised tests. SetUp gives the fixture's member account an
 * address, tax data and a 30-day term, so a new invoice has something to copy. The helpers open
 * the form on a new invoice or on one inserted directly into the tables, type grid lines cell by
 * cell, and read the shown or stored totals. Each test follows one path: defaults, totals and
 * discounts, refusals that must write nothing, the contract's invoice, payments, deletion, the
 * rounding setting and the ways the form is opened. Errors and questions the form raises are
 * collected in m_prompts, so tests can check them and preset answers.
 */
#include "AccountFixture.h"

#include "FocusKeys.h"
#include "ModalDriver.h"

#include "business/accounts/ui/CARIDETAY.h"
#include "business/accounts/ui/OdemeAl.h"
#include "business/invoices/ui/DTFatura.h"
#include "business/invoices/ui/InvoiceForms.h"
#include "business/shared/DataModule.h"
#include "core/settings/Config.h"
#include "program/shell/MainCommandRegistry.h"
#include "stdforms/ui/FormOpeners.h"

#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableWidget>

// The invoice form driven through its window (lines typed into the grid), then the database
// checked.
class InvoiceFormTest : public AccountFormsTest
{
protected:
    void SetUp() override
    {
        // The base setup must run first and succeed, since m_member and the database exist only
        // after it.
        AccountFormsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        RegisterInvoiceForms();
        // Fills every account field a new invoice copies: the defaults test expects SEHIR to land
        // in ADRES3 and VADEGUN 30 to give a due date of day(30).
        exec(QStringLiteral("UPDATE KPM_CARI SET UNVANI = ?, ADRES1 = ?, ADRES2 = ?, SEHIR = ?, "
                            "VD = ?, VDNO = ?, VADEGUN = 30 WHERE CARIID = ?"),
             {QStringLiteral("Ali Veli"), QStringLiteral("Kordon 1"), QStringLiteral("Alsancak"),
              QStringLiteral("İZMİR"), QStringLiteral("Konak"), QStringLiteral("1234567890"),
              m_member});
    }
    void TearDown() override
    {
        // Clears the payment filter and replaces the ToolButton5 command with an empty one before
        // the base teardown, so these global settings do not carry into the next test.
        PaymentFilter.clear();
        RegisterMainCommand(QStringLiteral("ToolButton5"), {});
        AccountFormsTest::TearDown();
    }

    // The list of invoices with a new one started for the member.
    std::unique_ptr<TFDTFatura> newInvoice()
    {
        // AEkle starts a new header record and switches to view 1, the edit page. The check sits
        // here so that every caller fails if the switch does not happen. Setting CARIID is what
        // copies the account's title, addresses, tax office and term into the header.
        auto form = shown<TFDTFatura>();
        form->AEkle->trigger();
        EXPECT_EQ(form->currentView(), 1);
        form->tDBG->setValue(QStringLiteral("CARIID"), m_member);
        return form;
    }
    // An invoice of the member already saved, with lines of (quantity, price, VAT).
    int savedInvoice(int id, const QList<std::tuple<double, double, double>> &lines, double total)
    {
        // Writes the header and lines straight to the tables, bypassing the form, so a test starts
        // from a stored invoice whose totals the form recomputes. The header is type -1 sale,
        // dated day(-1) and not cancelled. Each line has STOKID -1, as typed lines store, and no
        // line discounts. The given total only fills GTOPLAM and is not checked against the lines,
        // e.g. {{1,100,18}} with 118, so callers keep the two consistent.
        exec(
            QStringLiteral("INSERT INTO FATURA (FATID, FATNO, CARIID, TARIH, TUR, TURADI, "
                           "GTOPLAM, FIPTAL) VALUES (?, ?, ?, ?, -1, ?, ?, 0)"),
            {id, QStringLiteral("F%1").arg(id), m_member, day(-1), QStringLiteral("SATIŞ"), total});
        for (const auto &[quantity, price, vat] : lines)
            exec(QStringLiteral("INSERT INTO FATISL (FATID, STOKID, ACIKLAMA, ADET, BFIYAT, KDV, "
                                "SATIRIND, SATIRIND2) VALUES (?, -1, 'Satır', ?, ?, ?, 0, 0)"),
                 {id, quantity, price, vat});
        return id;
    }
    std::unique_ptr<TFDTFatura> editedInvoice(int id)
    {
        auto form = shown<TFDTFatura>();
        // If the locate fails, the failure is reported but the form is still returned, and later
        // checks then run on whatever record is current.
        EXPECT_TRUE(form->tDBG->locate(QStringLiteral("FATID"), id));
        form->AYenile->trigger();
        EXPECT_EQ(form->currentView(), 1);
        return form;
    }

    // Types into the cell of `field` on the current line, as a keyboard does.
    static void typeCell(TFDTFatura &form, const char *field, const QString &text)
    {
        // Puts the grid's current cell on tFatIsl's current row at the field's column, types into
        // whichever widget has focus, and presses Return to commit the editor. An unknown field
        // fails the assertion and returns before any key is sent.
        const int column = form.RDBD->columnOf(QLatin1String(field));
        ASSERT_GE(column, 0) << field;
        form.RDBD->setFocus();
        form.RDBD->setCurrentIndex(form.RDBD->model()->index(form.tFatIsl->currentRow(), column));
        KeysToFocus(text);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        QTest::keyClick(focus, Qt::Key_Return);
    }
    // A new line (Insert keeps the line before it): quantity, price, line discounts and VAT.
    static void typeLine(TFDTFatura &form, const QString &text, const QString &quantity,
                         const QString &price, const QString &discount, const QString &discount2,
                         const QString &vat)
    {
        // Insert first posts the line being edited and then opens a new one, so the checks on the
        // previous line run here; the negative-total test relies on this to see a refusal on
        // Insert. An empty discount string skips its cell and leaves the line's default.
        form.RDBD->setFocus();
        QTest::keyClick(form.RDBD, Qt::Key_Insert);
        typeCell(form, "ACIKLAMA", text);
        typeCell(form, "ADET", quantity);
        typeCell(form, "BFIYAT", price);
        if (!discount.isEmpty())
            typeCell(form, "SATIRIND", discount);
        if (!discount2.isEmpty())
            typeCell(form, "SATIRIND2", discount2);
        typeCell(form, "KDV", vat);
    }
    static QString shownTotal(TFDTFatura &form, const char *field)
    {
        // The editor shows the form's formatted value with a comma as decimal separator. A missing
        // editor yields a marker string, so the comparison fails with a readable value instead of
        // dereferencing null.
        auto *edit = form.findChild<QLineEdit *>(QLatin1String(field));
        return edit ? edit->text() : QStringLiteral("(no editor)");
    }
    double stored(int id, const char *field)
    {
        // The field name is spliced into the SQL text; only the id is bound.
        return scalar(QStringLiteral("SELECT %1 FROM FATURA WHERE FATID = ?")
                          .arg(QLatin1String(field)),
                      {id})
            .toDouble();
    }
    // Joins the collected error messages into one string for assertion output.
    QString errors() const { return m_prompts.errors.join('\n'); }
};

TEST_P(InvoiceFormTest, ANewInvoiceTakesItsDefaultsAndTheAccountsAddressAndTerm)
{
    auto form = newInvoice();
    TDDSet &h = *form->tDBG;
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Vorlind DerevOzira Fatura"));
    EXPECT_EQ(h.state(), TDDSet::State::Insert);
    EXPECT_EQ(h.value(QStringLiteral("TARIH")).toDateTime(), day(0));
    EXPECT_EQ(h.value(QStringLiteral("TUR")).toInt(), -1);
    EXPECT_EQ(h.value(QStringLiteral("TURADI")).toString(), QStringLiteral("SATIŞ"));
    EXPECT_EQ(h.value(QStringLiteral("USERID")).toInt(), m_sdm->UserID);
    EXPECT_EQ(h.value(QStringLiteral("FIPTAL")).toInt(), 0);
    EXPECT_EQ(h.value(QStringLiteral("DOVIZKODU")).toString(), QStringLiteral("TL"));
    EXPECT_EQ(h.value(QStringLiteral("DOVIZKURU")).toDouble(), 1);
    EXPECT_EQ(h.value(QStringLiteral("MODUL")).toInt(), 256);
    EXPECT_GT(h.value(QStringLiteral("FATID")).toInt(), 0) << "numbered from its counter";
    // The account chosen: its title, addresses, tax office, city and term.
    EXPECT_EQ(h.value(QStringLiteral("UNVANI")).toString(), QStringLiteral("Ali Veli"));
    EXPECT_EQ(h.value(QStringLiteral("ADRES1")).toString(), QStringLiteral("Kordon 1"));
    EXPECT_EQ(h.value(QStringLiteral("ADRES2")).toString(), QStringLiteral("Alsancak"));
    EXPECT_EQ(h.value(QStringLiteral("ADRES3")).toString(), QStringLiteral("İZMİR"));
    EXPECT_EQ(h.value(QStringLiteral("VD")).toString(), QStringLiteral("Konak"));
    EXPECT_EQ(h.value(QStringLiteral("VDNO")).toString(), QStringLiteral("1234567890"));
    EXPECT_EQ(h.value(QStringLiteral("VADE")).toDateTime(), day(30));
    // Another account copies again; an account that does not exist copies nothing.
    const int other = addAccount(77, QStringLiteral("Deniz Ltd"));
    // Changing CARIID copies the new account again; this account has no term, so VADE equals the
    // invoice date, day(0).
    h.setValue(QStringLiteral("CARIID"), other);
    EXPECT_EQ(h.value(QStringLiteral("UNVANI")).toString(), QStringLiteral("Deniz Ltd"));
    EXPECT_EQ(h.value(QStringLiteral("VADE")).toDateTime(), day(0)) << "no term: due at once";
    // An id with no account behind it leaves the copied fields as they were.
    h.setValue(QStringLiteral("CARIID"), 999);
    EXPECT_EQ(h.value(QStringLiteral("UNVANI")).toString(), QStringLiteral("Deniz Ltd"));

    // The payments of an invoice not yet saved: nothing, and no payment can be added to it.
    form->PCAlt->setCurrentWidget(form->TSOdeme);
    // While the header is still in insert, showing the payments tab does not open the payments
    // table. Adding a payment only raises the error asking to save first, and no account movement
    // is written.
    EXPECT_FALSE(form->tOdeme->isActive());
    QTest::mouseClick(form->BtnOdemeEkle, Qt::LeftButton);
    EXPECT_EQ(m_prompts.errors.last(), QStringLiteral("Önce faturayı kaydediniz."));
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 0);
}

TEST_P(InvoiceFormTest, LinesGiveTheTotalsAsTheyAreKeptAndTheSaveWritesThemAll)
{
    auto form = newInvoice();
    const int id = form->tDBG->value(QStringLiteral("FATID")).toInt();
    // First line: 2 x 100 = 200, less 10 % is 180, less a further 5 % is 171. The line discounts
    // therefore total 29, and VAT at 18 % is 30.78.
    typeLine(*form, QStringLiteral("Hafta"), QStringLiteral("2"), QStringLiteral("100"),
             QStringLiteral("10"), QStringLiteral("5"), QStringLiteral("18"));
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    // The next line is started: the first is kept and the totals follow it.
    typeLine(*form, QStringLiteral("Temizlik"), QStringLiteral("1"), QStringLiteral("50"), {}, {},
             QStringLiteral("8"));
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    // The second line is still open, so the shown totals cover only the first: 200 gross, 29
    // discount, 171 net, 30.78 VAT, 201.78 grand total.
    EXPECT_EQ(shownTotal(*form, "TOPLAM"), QStringLiteral("200"));
    EXPECT_EQ(shownTotal(*form, "SIND"), QStringLiteral("29"));
    EXPECT_EQ(shownTotal(*form, "NTOPLAM"), QStringLiteral("171"));
    EXPECT_EQ(shownTotal(*form, "KDV"), QStringLiteral("30,78"));
    EXPECT_EQ(shownTotal(*form, "GTOPLAM"), QStringLiteral("201,78"));
    // Typing and posting lines only changes the form's datasets; the tables stay empty until
    // AKaydet.
    EXPECT_EQ(count(QStringLiteral("FATURA")), 0) << "nothing is written before the save";
    EXPECT_EQ(count(QStringLiteral("FATISL")), 0);

    // The VAT summary per rate, the lines' computed columns.
    form->PCAlt->setCurrentWidget(form->TSKDV);
    // Commits the open editor and posts the second line so the summary includes it. 1 x 50 at 8 %
    // adds 4 VAT, giving an 8 % row and then an 18 % row with base and VAT, and a grand total of
    // 171 + 50 + 34.78 = 255.78.
    form->RDBD->commitOpenEditor();
    form->tFatIsl->post();
    ASSERT_EQ(form->GKDV->rowCount(), 2);
    const auto cell = [&](int row, int column) { return form->GKDV->item(row, column)->text(); };
    EXPECT_EQ(QStringList({cell(0, 0), cell(0, 1), cell(0, 2)}),
              QStringList({"8", "50,00", "4,00"}));
    EXPECT_EQ(QStringList({cell(1, 0), cell(1, 1), cell(1, 2)}),
              QStringList({"18", "171,00", "30,78"}));
    EXPECT_EQ(shownTotal(*form, "GTOPLAM"), QStringLiteral("255,78"));
    ASSERT_TRUE(form->tFatIsl->setCurrentRow(0));
    // NFIYAT is the unit price after both line discounts, 171 / 2 = 85.5; the line's TOPLAM is its
    // net 171.
    EXPECT_DOUBLE_EQ(form->tFatIsl->value(QStringLiteral("NFIYAT")).toDouble(), 85.5);
    EXPECT_DOUBLE_EQ(form->tFatIsl->value(QStringLiteral("TOPLAM")).toDouble(), 171);
    keepScreenshot(*form, QStringLiteral("fatura"));

    // The save writes gross 250 (200 + 50), discount 29, VAT 30.78 + 4 = 34.78 and the grand
    // total. ARATOPLAM keeps the pre-discount 200, and the F columns carry the unit, price and
    // quantity.
    form->AKaydet->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    EXPECT_DOUBLE_EQ(stored(id, "TOPLAM"), 250);
    EXPECT_DOUBLE_EQ(stored(id, "SIND"), 29);
    EXPECT_DOUBLE_EQ(stored(id, "KDV"), 34.78);
    EXPECT_DOUBLE_EQ(stored(id, "GTOPLAM"), 255.78);
    EXPECT_EQ(count(QStringLiteral("FATISL"), QStringLiteral("FATID = ?"), {id}), 2);
    SqlQuery line(*m_sdm->DB);
    ASSERT_TRUE(line.exec(QStringLiteral("SELECT ARATOPLAM, FBIRIM, FBFIYAT, FADET, STOKID FROM "
                                         "FATISL WHERE FATID = ? AND ACIKLAMA = 'Hafta'"),
                          {id}));
    ASSERT_TRUE(line.next());
    EXPECT_DOUBLE_EQ(line.value(0).toDouble(), 200);
    EXPECT_EQ(line.value(1).toString(), QStringLiteral("Adet"));
    EXPECT_DOUBLE_EQ(line.value(2).toDouble(), 100);
    EXPECT_DOUBLE_EQ(line.value(3).toDouble(), 2);
    EXPECT_EQ(line.value(4).toInt(), -1);
    line.finish();
    // The invoice is on the member's statement with its grand total.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT BORC FROM QKPM_CARIISLEM WHERE FATCOUNTER = ? "
                                           "AND KAYNAK = 'FATURA'"),
                            {id})
                         .toDouble(),
                     255.78);
}

TEST_P(InvoiceFormTest, DiscountsAndAdditionsFollowTheirAmountsAndRates)
{
    // One line, 2 x 100 with line discounts of 10 % and 5 %, leaves a net of 171 before invoice
    // discounts.
    savedInvoice(5, {{2, 100, 18}}, 236);
    exec(QStringLiteral("UPDATE FATISL SET SATIRIND = 10, SATIRIND2 = 5 WHERE FATID = 5"));
    auto form = editedInvoice(5);
    TDDSet &h = *form->tDBG;
    form->PCAlt->setCurrentWidget(form->TSIndirim);
    // A first-discount amount of 17.1 derives its rate, 17.1 / 171 = 10 %, once updateRecord
    // pushes the editor into the record. The net becomes 153.9, and the grand total 153.9 x 1.18 =
    // 181.602 shows as 181.6.
    type(editor(form.get(), "IND1"), QStringLiteral("17,1"));
    form->dsDBG->updateRecord();
    EXPECT_NEAR(h.value(QStringLiteral("INDORAN1")).toDouble(), 10, 1e-9);
    EXPECT_EQ(shownTotal(*form, "NTOPLAM"), QStringLiteral("153,9"));
    EXPECT_EQ(shownTotal(*form, "GTOPLAM"), QStringLiteral("181,6"));
    form->AKaydet->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    EXPECT_DOUBLE_EQ(stored(5, "KDV"), 27.7) << "27.702 to the cent";
    EXPECT_DOUBLE_EQ(stored(5, "GTOPLAM"), 181.6);

    // The first discount gone, the second given as a rate and a third as an amount.
    form = editedInvoice(5);
    // Second pass: with IND1 cleared, a 10 % rate in INDORAN2 derives the amount 17.1 of 171. An
    // amount of 15.39 in IND3 derives 10 %, because the third discount is taken on what is left,
    // 153.9. The base becomes 138.51, and 18 % VAT of 24.93 gives 163.44.
    form->tDBG->setValue(QStringLiteral("IND1"), 0);
    form->tDBG->setValue(QStringLiteral("INDORAN2"), 10);
    EXPECT_DOUBLE_EQ(form->tDBG->value(QStringLiteral("IND2")).toDouble(), 17.1);
    form->tDBG->setValue(QStringLiteral("IND3"), 15.39);
    EXPECT_NEAR(form->tDBG->value(QStringLiteral("INDORAN3")).toDouble(), 10, 1e-9);
    form->PCAlt->setCurrentWidget(form->TSIndirim);
    keepScreenshot(*form, QStringLiteral("fatura-indirimler"));
    form->PCAlt->setCurrentWidget(form->TSKDV);
    ASSERT_EQ(form->GKDV->rowCount(), 1);
    EXPECT_EQ(form->GKDV->item(0, 1)->text(), QStringLiteral("138,51")) << "the VAT base";
    EXPECT_EQ(shownTotal(*form, "NTOPLAM"), QStringLiteral("138,51"));
    form->AKaydet->trigger();
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    EXPECT_DOUBLE_EQ(stored(5, "IND2"), 17.1);
    EXPECT_DOUBLE_EQ(stored(5, "GTOPLAM"), 163.44);

    // A retail invoice's prices include the VAT.
    form = editedInvoice(5);
    // Third pass: with no invoice discounts and type PERAKENDE, the 171 already includes VAT. VAT
    // is then 171 - 171 / 1.18 = 26.0847, shown as 26,08, and the grand total stays 171.
    form->tDBG->setValue(QStringLiteral("INDORAN2"), 0);
    form->tDBG->setValue(QStringLiteral("IND3"), 0);
    form->tDBG->setValue(QStringLiteral("TURADI"), QStringLiteral("PERAKENDE"));
    EXPECT_EQ(shownTotal(*form, "KDV"), QStringLiteral("26,08"));
    EXPECT_EQ(shownTotal(*form, "GTOPLAM"), QStringLiteral("171"));
}

TEST_P(InvoiceFormTest, ALineThatWouldMakeTheTotalNegativeIsRefusedBeforeAnythingIsWritten)
{
    // A stored invoice of 100; the new line of 1 x -150 would bring its total to -50.
    savedInvoice(6, {{1, 100, 0}}, 100);
    auto form = editedInvoice(6);
    typeLine(*form, QStringLiteral("Iade"), QStringLiteral("1"), QStringLiteral("-150"), {}, {},
             QStringLiteral("0"));
    // The save is refused with one error before anything is written: still one stored line and the
    // old total. The new line stays in insert, the header in edit and the form on view 1, so the
    // user can mend it.
    form->AKaydet->trigger();
    ASSERT_EQ(m_prompts.errors.size(), 1) << errors().toStdString();
    EXPECT_EQ(m_prompts.errors.last(), QStringLiteral("Fatura toplamı negatif olmamalı!"));
    EXPECT_EQ(count(QStringLiteral("FATISL"), QStringLiteral("FATID = 6")), 1);
    EXPECT_DOUBLE_EQ(stored(6, "GTOPLAM"), 100);
    EXPECT_EQ(form->tFatIsl->state(), TDDSet::State::Insert) << "the line stays in edit";
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Edit);
    EXPECT_EQ(form->currentView(), 1);

    // Moving on to a new line is refused the same way.
    QTest::keyClick(form->RDBD, Qt::Key_Insert);
    EXPECT_EQ(m_prompts.errors.size(), 2);
    EXPECT_EQ(form->tFatIsl->loadedRowCount(), 2);

    // The price mended, the invoice is saved with both lines.
    typeCell(*form, "BFIYAT", QStringLiteral("-40"));
    form->AKaydet->trigger();
    EXPECT_EQ(m_prompts.errors.size(), 2) << errors().toStdString();
    EXPECT_EQ(count(QStringLiteral("FATISL"), QStringLiteral("FATID = 6")), 2);
    EXPECT_DOUBLE_EQ(stored(6, "GTOPLAM"), 60);

    // Deleting the first line would leave -40: refused, nothing deleted.
    form = editedInvoice(6);
    // After reopening, removing the 100 line would leave -40. runGuarded returns false because the
    // delete is refused, and both rows are kept.
    ASSERT_TRUE(form->tFatIsl->locate(QStringLiteral("BFIYAT"), 100));
    EXPECT_FALSE(form->runGuarded([&] { form->tFatIsl->deleteRecord(); }));
    EXPECT_EQ(m_prompts.errors.last(), QStringLiteral("Fatura toplamı negatif olmamalı!"));
    EXPECT_EQ(form->tFatIsl->loadedRowCount(), 2);
}

TEST_P(InvoiceFormTest, ARefusedLineInTheMiddleOfTheSaveLeavesNothingWritten)
{
    // A database rule refuses inserting any line described RED, so a save containing that line
    // fails partway through.
    refuseRows(QStringLiteral("FATISL"), QStringLiteral("INSERT"),
               QStringLiteral("NEW.ACIKLAMA = 'RED'"), QStringLiteral("satir reddedildi"));
    auto form = newInvoice();
    const int id = form->tDBG->value(QStringLiteral("FATID")).toInt();
    typeLine(*form, QStringLiteral("Bir"), QStringLiteral("1"), QStringLiteral("10"), {}, {},
             QStringLiteral("18"));
    typeLine(*form, QStringLiteral("RED"), QStringLiteral("1"), QStringLiteral("20"), {}, {},
             QStringLiteral("18"));
    typeLine(*form, QStringLiteral("Uc"), QStringLiteral("1"), QStringLiteral("30"), {}, {},
             QStringLiteral("18"));
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    form->AKaydet->trigger();
    // The failed save reports one error, and neither the header nor any line remains in the
    // tables. The header returns to insert with all three lines still loaded.
    ASSERT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_prompts.errors.last().startsWith(QStringLiteral("Satır kaydedilemedi")))
        << errors().toStdString();
    EXPECT_EQ(count(QStringLiteral("FATURA"), QStringLiteral("FATID = ?"), {id}), 0);
    EXPECT_EQ(count(QStringLiteral("FATISL")), 0);
    EXPECT_EQ(form->tDBG->state(), TDDSet::State::Insert);
    EXPECT_EQ(form->tFatIsl->loadedRowCount(), 3);
    // The last line is being typed again: the totals are those of the lines kept.
    EXPECT_EQ(form->tFatIsl->state(), TDDSet::State::Insert);
    EXPECT_EQ(shownTotal(*form, "GTOPLAM"), QStringLiteral("35,4"));

    // Renaming the refused line lets the save through with all three lines: 60 x 1.18 = 70.8.
    ASSERT_TRUE(form->tFatIsl->setCurrentRow(1));
    typeCell(*form, "ACIKLAMA", QStringLiteral("Iki"));
    form->AKaydet->trigger();
    EXPECT_EQ(m_prompts.errors.size(), 1) << errors().toStdString();
    EXPECT_EQ(count(QStringLiteral("FATISL"), QStringLiteral("FATID = ?"), {id}), 3);
    EXPECT_DOUBLE_EQ(stored(id, "GTOPLAM"), 70.8);
}

TEST_P(InvoiceFormTest, BadInputIsNamedInTurkishAndNothingIsWritten)
{
    // No account.
    auto form = shown<TFDTFatura>();
    form->AEkle->trigger();
    // Saving with no account chosen is refused with a message asking for the account.
    form->AKaydet->trigger();
    EXPECT_EQ(m_prompts.errors.last(), QStringLiteral("Faturanın firmasını (cari hesap) seçiniz."));
    form->tDBG->setValue(QStringLiteral("CARIID"), m_member);

    struct Case
    {
        const char *field;
        const char *text;
        const char *refusal;
    };
    // Each case puts one bad value into one cell of an otherwise valid line.
    const Case lines[] = {
        {"ADET", "-2", "Adet sıfırdan büyük olmalı."},
        {"SATIRIND", "101", "Satır indirim oranı 0 ile 100 arasında olmalı."},
        {"KDV", "-8", "KDV oranı 0 ile 100 arasında olmalı."},
    };
    typeLine(*form, QStringLiteral("Hafta"), QStringLiteral("1"), QStringLiteral("100"), {}, {},
             QStringLiteral("18"));
    for (const Case &c : lines) {
        SCOPED_TRACE(c.field);
        // The value is restored after each case, so each refusal comes only from its own field.
        // Every refusal must leave FATURA empty and the line in insert.
        const QVariant before = form->tFatIsl->value(QLatin1String(c.field));
        typeCell(*form, c.field, QLatin1String(c.text));
        form->AKaydet->trigger();
        EXPECT_EQ(m_prompts.errors.last(), QString::fromUtf8(c.refusal));
        EXPECT_EQ(count(QStringLiteral("FATURA")), 0);
        EXPECT_EQ(form->tFatIsl->state(), TDDSet::State::Insert);
        form->tFatIsl->setValue(QLatin1String(c.field), before);
    }
    // Text in a number cell is not taken.
    typeCell(*form, "BFIYAT", QStringLiteral("abc"));
    EXPECT_DOUBLE_EQ(form->tFatIsl->value(QStringLiteral("BFIYAT")).toDouble(), 100);

    // A second discount over 100 %.
    form->tDBG->setValue(QStringLiteral("INDORAN2"), 150);
    form->AKaydet->trigger();
    EXPECT_EQ(m_prompts.errors.last(), QStringLiteral("İndirim oranı 0 ile 100 arasında olmalı."));
    EXPECT_EQ(count(QStringLiteral("FATURA")), 0);
    form->tDBG->setValue(QStringLiteral("INDORAN2"), 0);
    form->AKaydet->trigger();
    EXPECT_EQ(count(QStringLiteral("FATURA")), 1) << errors().toStdString();
}

TEST_P(InvoiceFormTest, TheContractsSaleInvoiceGetsItsTotalsWhenSaved)
{
    // As the contract form writes it: a header and one line at the price without 8 % VAT.
    const double net = 10800 / 1.08;
    // The header has TOPLAM and the currency amount filled but no VAT or grand total, as the
    // contract form writes it.
    exec(QStringLiteral("INSERT INTO FATURA (DOVIZTUTAR, DOVIZKODU, DOVIZKURU, TOPLAM, TARIH, "
                        "FATNO, FATID, CARIID, UNVANI, TURADI, TUR, SUBEID, ACIKLAMA) VALUES "
                        "(10800, 'TL', 1, 10800, ?, '1', 40, ?, 'Ali Veli', 'SATIŞ', -1, 1, "
                        "'Ali Veli SATIŞ BEDELI')"),
         {day(0), m_member});
    exec(QStringLiteral("INSERT INTO FATISL (BFIYAT, ARATOPLAM, FBFIYAT, FATID, STOKID, KDV, ADET, "
                        "FADET, ACIKLAMA) VALUES (?, ?, ?, 40, -1, 8, 1, 1, 'Ali Veli SATIŞ "
                        "BEDELI')"),
         {net, net, net});
    bool shownOnIt = false;
    // Runs when the form opens modally. It records whether the form came up on invoice 40 in the
    // edit view, then saves, which accepts the dialog.
    OnNextModal([&shownOnIt](QWidget *dialog) {
        auto *invoice = qobject_cast<TFDTFatura *>(dialog);
        ASSERT_NE(invoice, nullptr);
        shownOnIt = invoice->tDBG->value(QStringLiteral("FATID")).toInt() == 40
                    && invoice->currentView() == 1;
        invoice->AKaydet->trigger();
    });
    // Opens the form by class name, filtered to FATID and modal. The save recomputes the totals
    // from the line: TOPLAM 10000, 8 % VAT 800 and grand total 10800.
    EXPECT_EQ(OpenStdForm(QStringLiteral("TFDTFatura"), 1, QStringLiteral("FATID=040"), true),
              QDialog::Accepted);
    EXPECT_TRUE(shownOnIt);
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    EXPECT_DOUBLE_EQ(stored(40, "TOPLAM"), 10000);
    EXPECT_DOUBLE_EQ(stored(40, "KDV"), 800);
    EXPECT_DOUBLE_EQ(stored(40, "GTOPLAM"), 10800);
}

TEST_P(InvoiceFormTest, PaymentsOfTheInvoiceAreTakenInTheDialogAndShownOnTheStatement)
{
    savedInvoice(7, {{1, 100, 18}}, 118);
    auto form = editedInvoice(7);
    form->PCAlt->setCurrentWidget(form->TSOdeme);
    // For a saved invoice, the payments table opens with its tab and starts empty.
    ASSERT_TRUE(form->tOdeme->isActive());
    EXPECT_TRUE(form->tOdeme->isEmpty());

    // The payment dialog comes prefilled with the invoice id and its full 118 as the credit; the
    // test pays 100 from the cash account and posts.
    OnNextModal([this](QWidget *dialog) {
        auto *payment = qobject_cast<TFOdemeAl *>(dialog);
        ASSERT_NE(payment, nullptr);
        EXPECT_EQ(payment->tOdeme->value(QStringLiteral("FATCOUNTER")).toInt(), 7);
        EXPECT_DOUBLE_EQ(payment->tOdeme->value(QStringLiteral("ALACAK")).toDouble(), 118);
        payment->tOdeme->setValue(QStringLiteral("CARIID2"), m_cash);
        payment->tOdeme->setValue(QStringLiteral("ALACAK"), 100);
        QTest::mouseClick(payment->postButton(), Qt::LeftButton);
    });
    QTest::mouseClick(form->BtnOdemeEkle, Qt::LeftButton);
    ASSERT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    // The list shows only the member's side of the payment. The labels show 100 paid and 118 - 100
    // = 18 still due.
    ASSERT_EQ(form->tOdeme->loadedRowCount(), 1) << "the member's side only";
    EXPECT_DOUBLE_EQ(form->tOdeme->value(QStringLiteral("ALACAK")).toDouble(), 100);
    EXPECT_EQ(form->LToplamOdeme->text(), QStringLiteral("100,00"));
    EXPECT_EQ(form->LKalanOdeme->text(), QStringLiteral("18,00"));
    keepScreenshot(*form, QStringLiteral("fatura-odemeler"));
    // On the member's statement: the invoice and its payment.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT SUM(BORC - ALACAK) FROM QKPM_CARIISLEM WHERE "
                                           "CARIID = ? AND FATCOUNTER = 7"),
                            {m_member})
                         .toDouble(),
                     18);

    // "Ödeme Yenile" edits it, " Ödeme Sil" deletes it after asking.
    OnNextModal([](QWidget *dialog) {
        auto *payment = qobject_cast<TFOdemeAl *>(dialog);
        ASSERT_NE(payment, nullptr);
        EXPECT_EQ(payment->tOdeme->state(), TDDSet::State::Edit);
        payment->tOdeme->setValue(QStringLiteral("ALACAK"), 118);
        QTest::mouseClick(payment->postButton(), Qt::LeftButton);
    });
    QTest::mouseClick(form->BtnOdemeYenile, Qt::LeftButton);
    EXPECT_EQ(form->LKalanOdeme->text(), QStringLiteral("0,00"));
    // Deleting asks first: No keeps the movement, and Yes removes it and empties the list.
    m_prompts.answers = {UserPrompts::Answer::No};
    QTest::mouseClick(form->BtnOdemeSil, Qt::LeftButton);
    EXPECT_EQ(m_prompts.questions.last(), QStringLiteral("Silinecektir ; Emin misiniz ?"));
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 1);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    QTest::mouseClick(form->BtnOdemeSil, Qt::LeftButton);
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 0);
    EXPECT_TRUE(form->tOdeme->isEmpty());

    // The list is read only while its tab is shown.
    form->PCAlt->setCurrentWidget(form->TSEkBilgiler);
    EXPECT_FALSE(form->tOdeme->isActive());
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
}

TEST_P(InvoiceFormTest, DeletingAnInvoiceTakesItsLinesAndKeepsItsPayments)
{
    // Invoice 8 has two lines, 118 + 2 x 10 x 1.08 = 139.6. Invoice 9 is a bystander whose line
    // must survive. A HTETKIKKART row and an account movement are tied to invoice 8.
    savedInvoice(8, {{1, 100, 18}, {2, 10, 8}}, 139.6);
    savedInvoice(9, {{1, 50, 0}}, 50);
    exec(QStringLiteral("INSERT INTO HTETKIKKART (DOSYATIPI, FATID) VALUES (3, 8)"));
    addMovement(m_member, m_cash, day(0), 0, 20, 1, 8);
    auto form = shown<TFDTFatura>();
    ASSERT_TRUE(form->tDBG->locate(QStringLiteral("FATID"), 8));
    // After Yes to the confirmation, the header and its lines go and the other invoice's line
    // stays. The linked row's DOSYATIPI is reset to 0 rather than the row being deleted, and the
    // payment movement remains.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    form->ASil->trigger();
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << errors().toStdString();
    EXPECT_EQ(count(QStringLiteral("FATURA"), QStringLiteral("FATID = 8")), 0);
    EXPECT_EQ(count(QStringLiteral("FATISL"), QStringLiteral("FATID = 8")), 0);
    EXPECT_EQ(count(QStringLiteral("FATISL"), QStringLiteral("FATID = 9")), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT DOSYATIPI FROM HTETKIKKART WHERE FATID = 8")).toInt(),
              0);
    EXPECT_EQ(count(QStringLiteral("CARIISL"), QStringLiteral("FATCOUNTER = 8")), 1);
}

TEST_P(InvoiceFormTest, TheFiveDecimalSwitchIsASettingOfTheForm)
{
    auto form = shown<TFDTFatura>();
    // With the setting unset, FrYTL leaves the value unrounded. The read stores the default "0",
    // so a later read with another fallback returns "0".
    EXPECT_DOUBLE_EQ(form->FrYTL(33.333333333), 33.333333333);
    EXPECT_EQ(ReadConfig(QStringLiteral("Vorlind DerevOzira Fatura"),
                         QStringLiteral("Kusurati 5 haneye yuvarla"), QStringLiteral("x")),
              QStringLiteral("0"))
        << "the default is stored on the first read";
    // Once the setting is 1, the open form rounds to five decimals without being reopened.
    ASSERT_TRUE(WriteConfig(QStringLiteral("Vorlind DerevOzira Fatura"),
                            QStringLiteral("Kusurati 5 haneye yuvarla"), QStringLiteral("1")));
    EXPECT_DOUBLE_EQ(form->FrYTL(33.333333333), 33.33333);
    // A line of 1 x 33.333333333 without VAT: the net total to five decimals.
    form->AEkle->trigger();
    form->tDBG->setValue(QStringLiteral("CARIID"), m_member);
    typeLine(*form, QStringLiteral("Kesir"), QStringLiteral("1"), QStringLiteral("33,333333333"),
             {}, {}, QStringLiteral("0"));
    // Posts the line, then computes the totals from the header, the stored lines and the form's
    // switch: the net 33.333333333 comes out as 33.33333.
    form->RDBD->commitOpenEditor();
    ASSERT_TRUE(form->tFatIsl->post()) << errors().toStdString();
    const InvoiceTotals totals = FaturaToplamBul(
        InvoiceHeaderOf(*form->tDBG), InvoiceLinesOf(*form->tFatIsl, CurrentLine::Stored),
        form->fiveDecimals());
    EXPECT_DOUBLE_EQ(totals.NTOPLAM, 33.33333);
}

TEST_P(InvoiceFormTest, OpenedFromTheMainWindowAndFromTheStatement)
{
    ASSERT_TRUE(IsFormClassRegistered(QStringLiteral("TFDTFatura")));
    ASSERT_TRUE(RegisteredMainCommand(QStringLiteral("ToolButton5")));
    savedInvoice(11, {{1, 100, 18}}, 118);
    // The main command opens the form modally on the list, view 0, with the one stored invoice
    // loaded.
    OnNextModal([](QWidget *dialog) {
        auto *invoice = qobject_cast<TFDTFatura *>(dialog);
        ASSERT_NE(invoice, nullptr);
        EXPECT_EQ(invoice->currentView(), 0);
        EXPECT_EQ(invoice->tDBG->loadedRowCount(), 1);
        invoice->close();
    });
    RegisteredMainCommand(QStringLiteral("ToolButton5"))();

    // The statement is filtered to the member and positioned on the invoice's row. AYenile there
    // opens invoice 11 in the edit view, and closing it asks before leaving the record; the preset
    // answer is Yes.
    auto statement = std::make_unique<TFCARIDETAY>();
    statement->tDBG->eFilter = QStringLiteral("CARIID=0") + QString::number(m_member);
    statement->show();
    QApplication::processEvents();
    ASSERT_TRUE(statement->tDBG->locate(QStringLiteral("KAYNAK"), QStringLiteral("FATURA")));
    bool opened = false;
    // Opened on one record, the form edits it: closing asks before leaving it.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    OnNextModal([&opened](QWidget *dialog) {
        auto *invoice = qobject_cast<TFDTFatura *>(dialog);
        ASSERT_NE(invoice, nullptr);
        opened = invoice->currentView() == 1
                 && invoice->tDBG->value(QStringLiteral("FATID")).toInt() == 11;
        invoice->close();
    });
    statement->AYenile->trigger();
    EXPECT_TRUE(opened);
}

INSTANTIATE_DB_TEST(InvoiceFormTest);
