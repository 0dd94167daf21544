/*
 * Checks the contract record rules against the database for each backend: numbering on save, price
 * and commission as fields change, room lookup, refusals on save, cancel and delete, invoice
 * issuing and the contract balance. Each test builds a dataset through contracts() and newSale(),
 * drives it with setValue and post, then reads the stored rows back with scalar, count and
 * contractValue. That way it sees what was really written, not only what the dataset holds.
 * Refusals arrive as messages from postMessage or issueMessage, so an empty string means success.
 * Prompt answers are queued in m_prompts before each invoice call.
 */
#include "ContractFixture.h"

#include "business/contracts/ContractData.h"
#include "business/contracts/ContractInvoice.h"
#include "business/contracts/ContractRules.h"
#include "core/Formats.h"
#include "core/settings/Config.h"
#include "support/AtOnce.h"

#include <QScopeGuard>

#include <mutex>

class ContractRecordTest : public ContractTest
{
protected:
    // Reads SIRANO for the SAYACLAR row named by name; a missing row gives a null value, so 0
    // means either no row or a stored zero.
    int counterValue(const QString &name)
    {
        return scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"), {name})
            .toInt();
    }
    // "Fatura Kes" on the current contract: the invoice's id as text, or the stop's message.
    static QString issueMessage(TDDSet &ds)
    {
        // Any EException from issuing becomes its message. A successful call therefore yields a
        // positive id as text, and a declined prompt yields "0".
        try {
            return QString::number(IssueContractInvoice(ds));
        } catch (const EException &e) {
            return e.message();
        }
    }
    // Every invoice line is refused by the database (or accepted again).
    void refuseInvoiceLines(bool refuse)
    {
        // SQLite cannot add a constraint to an existing table, so it gets a BEFORE INSERT trigger
        // instead. Other backends get a CHECK that fails for every line with a non-null STOKID,
        // and the invoice test shows lines are written with STOKID -1. Each call with true must be
        // undone by a call with false before the table is used normally.
        const bool sqlite = backend() == DatabaseBackend::SQLite;
        if (refuse)
            exec(sqlite ? QStringLiteral("CREATE TRIGGER REFUSE_LINE BEFORE INSERT ON FATISL "
                                         "BEGIN SELECT RAISE(ABORT, 'line refused'); END")
                        : QStringLiteral("ALTER TABLE FATISL ADD CONSTRAINT REFUSE_LINE CHECK "
                                         "(STOKID IS NULL)"));
        else
            exec(sqlite ? QStringLiteral("DROP TRIGGER REFUSE_LINE")
                        : QStringLiteral("ALTER TABLE FATISL DROP CONSTRAINT REFUSE_LINE"));
    }
};

TEST_P(ContractRecordTest, ANewContractIsDatedNumberedAndKeepsATypedNumber)
{
    ContractRecordOptions leapDay;
    // The injected clock fixes the day, so both dates can be compared exactly, including a day
    // that exists only in leap years.
    leapDay.today = [] { return QDate(2024, 2, 29); };
    auto ds = contracts(nullptr, leapDay);
    newSale(*ds);
    EXPECT_EQ(ds->value(QStringLiteral("KONTRATTARIH")).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(ds->value(QStringLiteral("KTARIHI")).toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(ds->value(QStringLiteral("KYAPANID")).toInt(), 7);
    EXPECT_EQ(ds->value(QStringLiteral("DURUMID")).toInt(), 0);
    EXPECT_EQ(ds->value(QStringLiteral("IPTAL")).toInt(), 0);
    EXPECT_EQ(ds->value(QStringLiteral("RCIUYE")).toInt(), 0);
    EXPECT_EQ(ds->value(QStringLiteral("SATISDOVIZ")).toString(), QStringLiteral("TL"));
    // The number is drawn at post, not at insert, so a contract that is never saved uses up no
    // number.
    EXPECT_TRUE(ds->value(QStringLiteral("KONTRATNO")).isNull()) << "numbered when saved";
    ASSERT_EQ(postMessage(*ds), QString());
    const int first = ds->value(QStringLiteral("KONTRATID")).toInt();
    EXPECT_EQ(contractValue(first, QStringLiteral("KONTRATNO")).toString(),
              QStringLiteral("S10001"));
    EXPECT_EQ(contractValue(first, QStringLiteral("DOSYANO")).toString(), QStringLiteral("D10001"));

    // A typed number is kept and draws nothing; the file number is still drawn.
    newSale(*ds, kMehmet);
    // The quotes and non-ASCII letters check that a typed number is stored as given, character for
    // character.
    ds->setValue(QStringLiteral("KONTRATNO"), QStringLiteral("ÖZEL-'7'"));
    ASSERT_EQ(postMessage(*ds), QString());
    const int second = ds->value(QStringLiteral("KONTRATID")).toInt();
    EXPECT_EQ(contractValue(second, QStringLiteral("KONTRATNO")).toString(),
              QStringLiteral("ÖZEL-'7'"));
    EXPECT_EQ(contractValue(second, QStringLiteral("DOSYANO")).toString(),
              QStringLiteral("D10002"));
    // The counter row holds the next number to draw: after S10001 it reads 2, and the typed number
    // left it there. The file counter drew D10001 and D10002, so it reads 3.
    EXPECT_EQ(counterValue(ContractNumberCounter), 2);

    // Saving again draws nothing.
    ASSERT_TRUE(ds->edit());
    ds->setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("ikinci kayıt"));
    ASSERT_EQ(postMessage(*ds), QString());
    EXPECT_EQ(counterValue(ContractNumberCounter), 2);
    EXPECT_EQ(counterValue(FileNumberCounter), 3);
}

TEST_P(ContractRecordTest, ANumberHeldByAContractBroughtInIsNotDrawnAgain)
{
    // Existing numbers that the counters must skip. S10001 and D10001 collide with the first draw,
    // S10050 is the highest matching contract number, and ARŞİV-1, D9, S-99999 and the null file
    // number match no draw.
    const QList<std::pair<QString, QString>> broughtIn{
        {QStringLiteral("S10001"), QStringLiteral("D10001")},
        {QStringLiteral("S10002"), QStringLiteral("ARŞİV-1")},
        {QStringLiteral("S10050"), QStringLiteral("D9")},
        {QStringLiteral("S-99999"), QString()},
    };
    int id = 100;
    for (const auto &[number, file] : broughtIn)
        exec(QStringLiteral("INSERT INTO DTKONTRAT2 (KONTRATID, UYEID, KONTRATNO, DOSYANO) "
                            "VALUES (?, ?, ?, ?)"),
             {id++, kAyse, number, file.isEmpty() ? QVariant() : QVariant(file)});

    // The draw meets S10001 and D10001: both counters move past their highest number. A
    // contract the database refuses takes none of it back with it.
    const bool sqlite = backend() == DatabaseBackend::SQLite;
    // Refuses exactly the number the draw should produce next, S10051, so the first save fails
    // after the counters have moved. This shows the counter rows go back with the refused insert.
    exec(sqlite ? QStringLiteral("CREATE TRIGGER REFUSE_CONTRACT BEFORE INSERT ON DTKONTRAT2 "
                                 "WHEN NEW.KONTRATNO = 'S10051' "
                                 "BEGIN SELECT RAISE(ABORT, 'contract refused'); END")
                : QStringLiteral("ALTER TABLE DTKONTRAT2 ADD CONSTRAINT REFUSE_CONTRACT CHECK "
                                 "(KONTRATNO <> 'S10051')"));
    auto ds = contracts();
    newSale(*ds);
    EXPECT_FALSE(postMessage(*ds).isEmpty());
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2")), broughtIn.size());
    // No counter row is left at all, so the counters are written in the same transaction as the
    // contract.
    EXPECT_EQ(count(QStringLiteral("SAYACLAR"), QStringLiteral("TABLENAME IN (?, ?)"),
                    {ContractNumberCounter, FileNumberCounter}),
              0);
    exec(sqlite ? QStringLiteral("DROP TRIGGER REFUSE_CONTRACT")
                : QStringLiteral("ALTER TABLE DTKONTRAT2 DROP CONSTRAINT REFUSE_CONTRACT"));
    // Drops the refused insert so the loop below starts from a fresh newSale.
    ds->cancel();

    QStringList numbers;
    for (int sale = 0; sale < 2; ++sale) {
        newSale(*ds);
        ASSERT_EQ(postMessage(*ds), QString());
        const int saved = ds->value(QStringLiteral("KONTRATID")).toInt();
        numbers << contractValue(saved, QStringLiteral("KONTRATNO")).toString()
                << contractValue(saved, QStringLiteral("DOSYANO")).toString();
    }
    // The contract draw skips to one past S10050, the highest existing number, and the file draw
    // skips to one past D10001. The values that match no draw pattern change nothing.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("S10051"), QStringLiteral("D10002"),
                                    QStringLiteral("S10052"), QStringLiteral("D10003")}));
    EXPECT_EQ(counterValue(ContractNumberCounter), 53);
    EXPECT_EQ(counterValue(FileNumberCounter), 4);
}

TEST_P(ContractRecordTest, ANewContractAndItsSaleInvoiceTakeTheWorkingDate)
{
    const QDate working(2024, 2, 29);
    SetProgramDateOverride(working);
    // Clears the program date when the test ends, even after a failed ASSERT, so later tests see
    // the normal date.
    const auto calendar = qScopeGuard([] { SetProgramDateOverride(QDate()); });
    auto ds = contracts();
    newSale(*ds);
    EXPECT_EQ(ds->value(QStringLiteral("KONTRATTARIH")).toDate(), working);
    EXPECT_EQ(ds->value(QStringLiteral("KTARIHI")).toDate(), working);
    ASSERT_EQ(postMessage(*ds), QString());
    // Issuing asks whether to prepare the missing invoice; the scripted Yes lets it go on.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    const int invoice = IssueContractInvoice(*ds);
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT TARIH FROM FATURA WHERE FATID = ?"), {invoice}).toDate(),
        working);
}

TEST_P(ContractRecordTest, ContractsSavedFromTwoConnectionsAtOnceGetDifferentNumbers)
{
    constexpr int kThreads = 2;
    constexpr int kContracts = 15;
    // Each thread opens its own connection with these parameters, because a connection is not
    // shared across threads.
    const ConnectionParams params = m_sdm->DB->params();
    std::mutex lock;
    QStringList numbers, files, errors;
    RunAtOnce(kThreads, [&](int t) {
        // The connection name must differ per thread, hence the thread index in it.
        TVorlindDB db(QStringLiteral("contracts-%1").arg(t));
        db.setParams(params);
        QStringList mine, myFiles, failures;
        {
            TDDSet ds;
            ds.setConnection(&db);
            ds.eTableName = QStringLiteral("DTKONTRAT2");
            ContractRecordOptions options;
            options.userId = [] { return QVariant(7); };
            InstallContractRules(ds, options);
            if (!ds.open())
                failures.append(ds.lastError().text);
            // A thread stops at its first failure so that one error is not repeated fifteen times.
            for (int i = 0; i < kContracts && failures.isEmpty(); ++i) {
                ds.insert();
                ds.setValue(QStringLiteral("UYEID"), t == 0 ? kAyse : kMehmet);
                ds.setValue(QStringLiteral("DTODATIPID"), kType);
                const QString message = postMessage(ds);
                if (!message.isEmpty())
                    failures.append(message);
                mine.append(ds.value(QStringLiteral("KONTRATNO")).toString());
                myFiles.append(ds.value(QStringLiteral("DOSYANO")).toString());
            }
        }
        db.close();
        // The lock guards only the merge into the shared lists; the saves themselves race against
        // each other on purpose.
        std::lock_guard<std::mutex> guard(lock);
        numbers.append(mine);
        files.append(myFiles);
        errors.append(failures);
    });
    // The streamed errors.first() is evaluated only when the assertion fails, so it is never
    // called on an empty list.
    ASSERT_TRUE(errors.isEmpty()) << errors.first().toStdString();
    // Thirty saves must give thirty distinct contract numbers and thirty distinct file numbers,
    // whatever the interleaving.
    EXPECT_EQ(QSet<QString>(numbers.cbegin(), numbers.cend()).size(), kThreads * kContracts);
    EXPECT_EQ(QSet<QString>(files.cbegin(), files.cend()).size(), kThreads * kContracts);
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2")), kThreads * kContracts);
    // With 2 × 15 = 30 saves and no gaps, the numbers run from S10001 to 'S100' + "30" = S10030,
    // each exactly once.
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"), QStringLiteral("KONTRATNO = 'S10001'")), 1);
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"),
                    QStringLiteral("KONTRATNO = 'S100%1'").arg(kThreads * kContracts)),
              1);
}

TEST_P(ContractRecordTest, ThePropertyTypeAndSaleKindPriceTheContractAndTheRateItsCommission)
{
    auto ds = contracts();
    ASSERT_TRUE(ds->insert());
    ds->setValue(QStringLiteral("TAKSITSAYI"), SaleKindInstalments);
    // The price is looked up only once both the type and the sale kind are set.
    EXPECT_TRUE(ds->value(QStringLiteral("SATISFIYAT")).isNull()) << "no type yet";
    ds->setValue(QStringLiteral("DTODATIPID"), kType);
    // Changing the sale kind alone reprices from the same type row, 120000 versus 90000 here.
    EXPECT_DOUBLE_EQ(ds->value(QStringLiteral("SATISFIYAT")).toDouble(), 120000);
    ds->setValue(QStringLiteral("TAKSITSAYI"), SaleKindCash);
    EXPECT_DOUBLE_EQ(ds->value(QStringLiteral("SATISFIYAT")).toDouble(), 90000);
    ds->setValue(QStringLiteral("DTODATIPID"), 99); // a type without a row
    // A type with no row sets the price to 0 instead of keeping the old one.
    EXPECT_DOUBLE_EQ(ds->value(QStringLiteral("SATISFIYAT")).toDouble(), 0);

    // 100 000 at 5 % gives 5 000; the amount follows the price while the rate is not 0.
    ds->setValue(QStringLiteral("SATISFIYAT"), 100000);
    ds->setValue(QStringLiteral("ACKOMORAN"), 5);
    EXPECT_DOUBLE_EQ(ds->value(QStringLiteral("ACKOMTUTAR")).toDouble(), 5000);
    ds->setValue(QStringLiteral("SATISFIYAT"), 33333.33);
    ds->setValue(QStringLiteral("ACKOMORAN"), 3);
    // 33333.33 × 3 % = 999.9999, which is stored as 1000, so the amount is rounded.
    EXPECT_DOUBLE_EQ(ds->value(QStringLiteral("ACKOMTUTAR")).toDouble(), 1000);
    // Rate 0 keeps a typed amount, also when the price changes.
    ds->setValue(QStringLiteral("ACKOMORAN"), 0);
    ds->setValue(QStringLiteral("ACKOMTUTAR"), 777.5);
    ds->setValue(QStringLiteral("SATISFIYAT"), 50000);
    // With the rate at 0 the amount is the user's, and a price change leaves it untouched.
    EXPECT_DOUBLE_EQ(ds->value(QStringLiteral("ACKOMTUTAR")).toDouble(), 777.5);
}

TEST_P(ContractRecordTest, ARoomFillsItsBlockFloorAndFlatAndAMissingOneIsRefused)
{
    // The quote in the room number checks that the lookup matches the typed text literally.
    exec(QStringLiteral("INSERT INTO ODALAR (ODANO, BLOK, KAT, DAIRENO) VALUES (?, 4, 2, 21)"),
         {QStringLiteral("4'21")});
    auto ds = contracts();
    newSale(*ds);
    ds->setValue(QStringLiteral("ODANO"), QStringLiteral("312"));
    EXPECT_EQ(ds->value(QStringLiteral("BLOK")).toInt(), 3);
    EXPECT_EQ(ds->value(QStringLiteral("KAT")).toInt(), 1);
    EXPECT_EQ(ds->value(QStringLiteral("DAIRENO")).toInt(), 12);
    ds->setValue(QStringLiteral("ODANO"), QStringLiteral("4'21"));
    EXPECT_EQ(ds->value(QStringLiteral("BLOK")).toInt(), 4);
    EXPECT_EQ(ds->value(QStringLiteral("DAIRENO")).toInt(), 21);

    // A room that does not exist leaves the place as it was and is refused when saved.
    ds->setValue(QStringLiteral("ODANO"), QStringLiteral("999' OR '1'='1"));
    EXPECT_EQ(ds->value(QStringLiteral("BLOK")).toInt(), 4);
    // The refusal happens at post. The record stays in Insert, and nothing is written until a
    // valid room is set.
    EXPECT_EQ(postMessage(*ds), RoomMissingText(QStringLiteral("999' OR '1'='1")));
    EXPECT_EQ(ds->state(), TDDSet::State::Insert);
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2")), 0);
    ds->setValue(QStringLiteral("ODANO"), QStringLiteral("312"));
    EXPECT_EQ(postMessage(*ds), QString());
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2"), QStringLiteral("ODANO = '312' AND BLOK = 3")), 1);
}

TEST_P(ContractRecordTest, BadInputIsRefusedAndNothingIsWritten)
{
    struct Case
    {
        const char *name;
        QVariant member, type, price;
        QString field;
    };
    const QList<Case> cases{
        {"no member", QVariant(), kType, 10800, QStringLiteral("UYEID")},
        {"no property type", kAyse, QVariant(), 10800, QStringLiteral("DTODATIPID")},
        {"price zero", kAyse, kType, 0, QStringLiteral("SATISFIYAT")},
        {"price below zero", kAyse, kType, -100, QStringLiteral("SATISFIYAT")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList refused;
        ContractRecordOptions marking;
        // The hook records which field was blamed, then throws to stop the post, so each case must
        // blame exactly one field.
        marking.refuse = [&refused](const QString &field, const QString &message) {
            refused.append(field);
            throw EException(message);
        };
        auto ds = contracts(nullptr, marking);
        ASSERT_TRUE(ds->insert());
        ds->setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("yazılan"));
        ds->setValue(QStringLiteral("UYEID"), c.member);
        ds->setValue(QStringLiteral("DTODATIPID"), c.type);
        // A price of 0 and a price below 0 are both refused on SATISFIYAT.
        ds->setValue(QStringLiteral("SATISFIYAT"), c.price);
        EXPECT_FALSE(postMessage(*ds).isEmpty());
        EXPECT_EQ(refused, QStringList{c.field});
        EXPECT_EQ(ds->state(), TDDSet::State::Insert);
        // The refused post keeps the user's typing, so the form can be corrected instead of
        // retyped.
        EXPECT_EQ(ds->value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("yazılan"));
        EXPECT_EQ(count(QStringLiteral("DTKONTRAT2")), 0);
        // Validation runs before the draw, so no counter row is created for a refused contract.
        EXPECT_EQ(count(QStringLiteral("SAYACLAR"), QStringLiteral("TABLENAME = ?"),
                        {ContractNumberCounter}),
                  0)
            << "no number drawn for a refused contract";
    }
    // A row written before the rules keeps being editable on its other values.
    exec(QStringLiteral("INSERT INTO DTKONTRAT2 (KONTRATID, UYEID, KONTRATNO, DOSYANO) "
                        "VALUES (50, 1, 'ESKI', 'E1')"));
    auto ds = contracts();
    ASSERT_TRUE(ds->locate(QStringLiteral("KONTRATID"), 50));
    ASSERT_TRUE(ds->edit());
    ds->setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("not"));
    EXPECT_EQ(postMessage(*ds), QString());
}

TEST_P(ContractRecordTest, CancellingIsCheckedOnceAgainstTheReasonAndTheMembersAccount)
{
    auto ds = contracts();
    newSale(*ds);
    ASSERT_EQ(postMessage(*ds), QString());
    const int id = ds->value(QStringLiteral("KONTRATID")).toInt();
    // A refused post leaves the dataset in Edit, so edit() is called only from Browse.
    const auto cancel = [&](const QString &reason) {
        if (ds->state() == TDDSet::State::Browse) {
            EXPECT_TRUE(ds->edit());
        }
        ds->setValue(QStringLiteral("DURUMID"), ContractStatusCancelled);
        ds->setValue(QStringLiteral("IPTALACIKLAMASI"), reason);
        return postMessage(*ds);
    };

    // A reason of 9 characters is refused, while 10 characters pass below. The refused change
    // stays on screen but not in the stored row.
    EXPECT_EQ(cancel(QStringLiteral("123456789")), CancellationReasonText());
    EXPECT_EQ(ds->state(), TDDSet::State::Edit) << "the user's changes stay";
    EXPECT_EQ(ds->value(QStringLiteral("DURUMID")).toInt(), ContractStatusCancelled);
    EXPECT_EQ(contractValue(id, QStringLiteral("DURUMID")).toInt(), ContractStatusSale);

    // The account is checked first: an invoice, then movements, whatever the reason.
    addMovement(accountOf(kAyse));
    // The short reason is not what is reported, because the account movements are checked first.
    EXPECT_EQ(cancel(QStringLiteral("12345")), CancellationMovementsText());
    addInvoice(900, accountOf(kAyse));
    // With both an invoice and a movement on the account, the invoice message wins, so the invoice
    // is checked before the movements.
    EXPECT_EQ(cancel(QStringLiteral("1234567890")), CancellationInvoiceText());
    exec(QStringLiteral("DELETE FROM FATURA"));
    exec(QStringLiteral("DELETE FROM CARIISL"));

    EXPECT_EQ(cancel(QStringLiteral("1234567890")), QString());
    EXPECT_EQ(contractValue(id, QStringLiteral("DURUMID")).toInt(), ContractStatusCancelled);
    // A successful cancel also sets IPTAL to 1.
    EXPECT_EQ(contractValue(id, QStringLiteral("IPTAL")).toInt(), 1);

    // Later edits of the cancelled contract check nothing again.
    addInvoice(901, accountOf(kAyse));
    ASSERT_TRUE(ds->edit());
    ds->setValue(QStringLiteral("IPTALACIKLAMASI"), QStringLiteral("kısa"));
    ds->setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("iptal sonrası not"));
    EXPECT_EQ(postMessage(*ds), QString());
    // Another status lifts the mark.
    ASSERT_TRUE(ds->edit());
    // Any other status clears IPTAL back to 0.
    ds->setValue(QStringLiteral("DURUMID"), 2);
    EXPECT_EQ(postMessage(*ds), QString());
    EXPECT_EQ(contractValue(id, QStringLiteral("IPTAL")).toInt(), 0);
}

TEST_P(ContractRecordTest, DeletingIsRefusedByTheSettingAndByTheMembersAccount)
{
    auto ds = contracts();
    newSale(*ds, kAyse);
    ASSERT_EQ(postMessage(*ds), QString());
    newSale(*ds, kMehmet);
    ASSERT_EQ(postMessage(*ds), QString());
    const auto remove = [&](int member) {
        EXPECT_TRUE(ds->locate(QStringLiteral("UYEID"), member));
        // A refusal can come either as a false return with lastError or as a thrown EException;
        // both are turned into text.
        try {
            return ds->deleteRecord() ? QString() : ds->lastError().text;
        } catch (const EException &e) {
            return e.message();
        }
    };
    // The default setting forbids deleting, so the account is not even reached here.
    EXPECT_EQ(remove(kAyse), DeletionForbiddenText()) << "the setting is \"1\" by default";
    EXPECT_EQ(ReadConfig(QStringLiteral("Derev Ozira Sozlesme"),
                         QStringLiteral("Sozlesmeler Silinemez"), QStringLiteral("?")),
              QStringLiteral("1"));
    ASSERT_TRUE(WriteConfig(QStringLiteral("Derev Ozira Sozlesme"),
                            QStringLiteral("Sozlesmeler Silinemez"), QStringLiteral("0")));
    // The setting now allows deleting, so the account checks decide: an invoice for one member,
    // movements for the other.
    addInvoice(900, accountOf(kAyse));
    EXPECT_EQ(remove(kAyse), DeletionInvoiceText());
    addMovement(accountOf(kMehmet));
    EXPECT_EQ(remove(kMehmet), DeletionMovementsText());
    // Neither refused delete removed a row.
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2")), 2);
    exec(QStringLiteral("DELETE FROM CARIISL"));
    EXPECT_EQ(remove(kMehmet), QString());
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2")), 1);
}

TEST_P(ContractRecordTest, TheSaleInvoiceIsWrittenWithItsLineItsTotalsAndTheContractAtOnce)
{
    struct Case
    {
        double price;
        double net;
        double vat;
    };
    const QList<Case> cases{
        {10800, 10000, 800}, {10000, 9259.26, 740.74}, {10000.06, 9259.31, 740.75}};
    auto ds = contracts();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        newSale(*ds, kAyse, c.price);
        ASSERT_EQ(postMessage(*ds), QString());
        // One scripted Yes for the single question issuing asks.
        m_prompts.answers = {UserPrompts::Answer::Yes};
        const int invoice = IssueContractInvoice(*ds);
        ASSERT_GT(invoice, 0);
        EXPECT_EQ(m_prompts.questions.last(), QStringLiteral("Faturası Yok Hazırlansın mı ?"));
        // The contract was saved with the invoice id and is back in Browse.
        EXPECT_EQ(ds->state(), TDDSet::State::Browse);
        const int contract = ds->value(QStringLiteral("KONTRATID")).toInt();
        EXPECT_EQ(contractValue(contract, QStringLiteral("FATID")).toInt(), invoice);

        // A column of the invoice's header (FATURA) or of its line (FATISL).
        const auto stored = [&](const char *table, const char *column) {
            // Table and column names cannot be bound as parameters, so they are formatted into the
            // text; only FATID is bound.
            return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE FATID = ?")
                              .arg(QLatin1String(column), QLatin1String(table)),
                          {invoice});
        };
        const auto header = [&](const char *column) { return stored("FATURA", column); };
        const auto line = [&](const char *column) { return stored("FATISL", column); };
        EXPECT_DOUBLE_EQ(header("TOPLAM").toDouble(), c.net);
        EXPECT_DOUBLE_EQ(header("KDV").toDouble(), c.vat);
        EXPECT_DOUBLE_EQ(header("GTOPLAM").toDouble(), c.price);
        EXPECT_EQ(header("CARIID").toInt(), accountOf(kAyse));
        EXPECT_EQ(header("TUR").toInt(), -1);
        EXPECT_EQ(header("TURADI").toString(), QStringLiteral("SATIŞ"));
        EXPECT_EQ(header("DOVIZKODU").toString(), QStringLiteral("TL"));
        EXPECT_EQ(header("SUBEID").toInt(), 1);
        EXPECT_EQ(header("UNVANI").toString(), QStringLiteral("Ayşe Işık ()"));
        EXPECT_EQ(header("ACIKLAMA").toString(), QStringLiteral("Ayşe Işık () SATIŞ BEDELI"));
        EXPECT_EQ(count(QStringLiteral("FATISL"), QStringLiteral("FATID = ?"), {invoice}), 1);
        EXPECT_DOUBLE_EQ(line("BFIYAT").toDouble(), c.net);
        EXPECT_DOUBLE_EQ(line("ARATOPLAM").toDouble(), c.net);
        // The line stores the VAT rate, 8, while the header stores the VAT amount.
        EXPECT_DOUBLE_EQ(line("KDV").toDouble(), 8);
        EXPECT_DOUBLE_EQ(line("ADET").toDouble(), 1);
        EXPECT_EQ(line("STOKID").toInt(), -1);
        // The statement shows the sale with its amount at once.
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT BORC FROM QKPM_CARIISLEM WHERE "
                                               "KAYNAK = 'FATURA' AND FATCOUNTER = ?"),
                                {invoice})
                             .toDouble(),
                         c.price);
        // A second "Fatura Kes" keeps the invoice and asks nothing.
        const int asked = m_prompts.questions.size();
        // The contract already holds FATID, so the same id comes back with no new question asked.
        EXPECT_EQ(IssueContractInvoice(*ds), invoice);
        EXPECT_EQ(m_prompts.questions.size(), asked);
        // Clears the headers before the next case.
        exec(QStringLiteral("DELETE FROM FATURA"));
    }
    EXPECT_TRUE(m_prompts.errors.isEmpty()) << m_prompts.errors.join('\n').toStdString();
}

TEST_P(ContractRecordTest, AnInvoiceThatCannotBeCompletedWritesNothing)
{
    // Wraps issueMessage so each step reads as one expected message.
    const auto stop = [](TDDSet &ds) { return issueMessage(ds); };
    auto ds = contracts();
    // A member without an account, then no price: nothing asked, nothing written.
    newSale(*ds, kNoAccount);
    EXPECT_EQ(stop(*ds), NoMemberAccountText());
    ds->setValue(QStringLiteral("UYEID"), kAyse);
    // 0.4 counts as no price, like 0.
    ds->setValue(QStringLiteral("SATISFIYAT"), 0.4);
    EXPECT_EQ(stop(*ds), NoSalePriceText());
    EXPECT_TRUE(m_prompts.questions.isEmpty());
    // Declined: nothing.
    ds->setValue(QStringLiteral("SATISFIYAT"), 10800);
    m_prompts.answers = {UserPrompts::Answer::No};
    // Declining returns 0 and leaves the unsaved contract untouched in Insert.
    EXPECT_EQ(stop(*ds), QStringLiteral("0"));
    EXPECT_EQ(ds->state(), TDDSet::State::Insert);

    // The new contract cannot be saved (no type): the invoice written before it is undone, and
    // the contract is as it was, still new with what was typed.
    ds->setValue(QStringLiteral("DTODATIPID"), QVariant());
    m_prompts.answers = {UserPrompts::Answer::Yes};
    EXPECT_FALSE(stop(*ds).toInt() > 0);
    EXPECT_EQ(count(QStringLiteral("FATURA")), 0);
    EXPECT_EQ(count(QStringLiteral("FATISL")), 0);
    EXPECT_EQ(count(QStringLiteral("DTKONTRAT2")), 0);
    EXPECT_EQ(ds->state(), TDDSet::State::Insert);
    EXPECT_TRUE(ds->value(QStringLiteral("FATID")).isNull());
    EXPECT_DOUBLE_EQ(ds->value(QStringLiteral("SATISFIYAT")).toDouble(), 10800);

    // Saved contract changed by another workstation meanwhile: refused, nothing written.
    ds->setValue(QStringLiteral("DTODATIPID"), kType);
    ASSERT_EQ(postMessage(*ds), QString());
    const int id = ds->value(QStringLiteral("KONTRATID")).toInt();
    // Changes the stored row behind the dataset's back, as another workstation would.
    exec(QStringLiteral("UPDATE DTKONTRAT2 SET FATID = 0, ACIKLAMA = 'öteki' WHERE KONTRATID = ?"),
         {id});
    m_prompts.answers = {UserPrompts::Answer::Yes};
    // Issuing detects that the row changed since it was read and refuses with the conflict text.
    // It writes no invoice and leaves the other change and FATID 0 in place.
    EXPECT_EQ(stop(*ds), TDDSet::ConflictText());
    EXPECT_EQ(count(QStringLiteral("FATURA")), 0);
    EXPECT_EQ(count(QStringLiteral("FATISL")), 0);
    EXPECT_EQ(ds->state(), TDDSet::State::Browse);
    // The dataset is not refreshed, so it still shows the null FATID it read.
    EXPECT_TRUE(ds->value(QStringLiteral("FATID")).isNull());
    EXPECT_EQ(contractValue(id, QStringLiteral("FATID")).toInt(), 0);
}

TEST_P(ContractRecordTest, ARefusedInvoiceLineLeavesNoHeaderAndTheContractAsItWas)
{
    auto ds = contracts();
    newSale(*ds);
    ASSERT_EQ(postMessage(*ds), QString());
    const int id = ds->value(QStringLiteral("KONTRATID")).toInt();
    refuseInvoiceLines(true);

    // Shown only: the header written before the refused line is undone with the counters.
    m_prompts.answers = {UserPrompts::Answer::Yes};
    // The header is written before the line. When the line is refused, the header and both invoice
    // counters go back, so the counters read 0 as if never created.
    EXPECT_TRUE(issueMessage(*ds).startsWith(QStringLiteral("Fatura yazılamadı: ")));
    EXPECT_EQ(count(QStringLiteral("FATURA")), 0);
    EXPECT_EQ(count(QStringLiteral("FATISL")), 0);
    EXPECT_EQ(counterValue(QStringLiteral("Genel Fatura No")), 0);
    EXPECT_EQ(counterValue(QStringLiteral("FATURA")), 0);
    EXPECT_EQ(ds->state(), TDDSet::State::Browse);
    EXPECT_TRUE(ds->value(QStringLiteral("FATID")).isNull());
    EXPECT_TRUE(contractValue(id, QStringLiteral("FATID")).isNull());

    // Being edited: it stays in edit with what was typed, and nothing of it is saved.
    ASSERT_TRUE(ds->edit());
    ds->setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("yazılan"));
    m_prompts.answers = {UserPrompts::Answer::Yes};
    EXPECT_TRUE(issueMessage(*ds).startsWith(QStringLiteral("Fatura yazılamadı: ")));
    EXPECT_EQ(count(QStringLiteral("FATURA")), 0);
    EXPECT_EQ(ds->state(), TDDSet::State::Edit);
    EXPECT_EQ(ds->value(QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("yazılan"));
    EXPECT_TRUE(ds->value(QStringLiteral("FATID")).isNull());
    EXPECT_TRUE(contractValue(id, QStringLiteral("ACIKLAMA")).isNull());

    // Once lines are accepted the same contract is invoiced whole, with what was typed.
    refuseInvoiceLines(false);
    m_prompts.answers = {UserPrompts::Answer::Yes};
    const int invoice = issueMessage(*ds).toInt();
    ASSERT_GT(invoice, 0);
    EXPECT_EQ(ds->state(), TDDSet::State::Edit);
    EXPECT_EQ(contractValue(id, QStringLiteral("FATID")).toInt(), invoice);
    EXPECT_EQ(contractValue(id, QStringLiteral("ACIKLAMA")).toString(), QStringLiteral("yazılan"));
    EXPECT_EQ(count(QStringLiteral("FATISL"), QStringLiteral("FATID = ?"), {invoice}), 1);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("SELECT GTOPLAM FROM FATURA WHERE FATID = ?"), {invoice}).toDouble(),
        10800);
}

TEST_P(ContractRecordTest, TheBalanceCountsTheRealisedMovementsPlannedForTheContract)
{
    auto ds = contracts();
    newSale(*ds);
    ASSERT_EQ(postMessage(*ds), QString());
    const int contract = ds->value(QStringLiteral("KONTRATID")).toInt();
    const int account = accountOf(kAyse);
    // A contract without movements has a balance of 0.
    EXPECT_EQ(ContractBalance(*m_sdm->DB, account, contract), 0.0);
    // Only realised movements planned for this contract count: 1000.10 debit minus 250.05 credit
    // gives 750.05.
    addMovement(account, contract, 1000.10, 0);
    addMovement(account, contract, 0, 250.05);
    // The fifth argument 0 marks the movement as not realised, so its 5000 is left out.
    addMovement(account, contract, 5000, 0, 0); // planned, not realised
    addMovement(account, 0, 777, 0);            // another contract's or none
    EXPECT_EQ(ContractBalance(*m_sdm->DB, account, contract), 750.05);
    // Without an account the balance is 0, even though the contract has movements.
    EXPECT_EQ(ContractBalance(*m_sdm->DB, QVariant(), contract), 0.0);
}

// Instantiates the parameterised tests above, which read their database backend through backend().
INSTANTIATE_DB_TEST(ContractRecordTest);
