/*
 * Checks the ledger on each backend: the statement view QKPM_CARIISLEM and its upgrade from an
 * older shape, the money-rounding and month-name SQL functions, and the balance routines over the
 * view and over data sets. It also checks all-or-nothing deletion of detail rows, and the running
 * balance BAKIYE, however many rows were read and however they were sorted. refuseMovements from
 * the fixture makes the database refuse a chosen row. Two final tests need no connection: they
 * compare SQL Server texts and check how BindIdTerms rewrites a filter.
 */
#include "AccountFixture.h"

#include "business/accounts/Balances.h"
#include "business/accounts/Statement.h"
#include "business/shared/IdFilter.h"
#include "business/shared/LedgerSchema.h"
#include "core/dataset/DDSet.h"
#include "core/db/Statements.h"
#include "core/schema/SchemaUpgrade.h"
#include "core/settings/Config.h"
#include "stdforms/ui/DataGrid.h"

#include <QSet>

// The ledger in the database: the statement view, its SQL functions, the balance routines and
// the running balance of a statement.
class LedgerTest : public AccountFormsTest
{
protected:
    // The statement of one account as the statement form reads it.
    std::unique_ptr<TDDSet> statementOf(int account, int firstBlock = 100)
    {
        // SetUpStatement prepares the set as the statement form does. The filter, like the form's,
        // has a 0 before the id.
        auto ds = std::make_unique<TDDSet>();
        SetUpStatement(*ds, *m_sdm->DB);
        ds->eFilter = QStringLiteral("CARIID=0") + QString::number(account);
        // firstBlock is both the first and the largest block. With 1 the set reads one row at a
        // time, so the balance must carry across reads.
        ds->firstBlockRows = firstBlock;
        ds->maxBlockRows = firstBlock;
        return ds;
    }
    static QList<double> column(TDDSet &ds, const char *field, int rows = -1)
    {
        const int index = ds.fieldByName(QLatin1String(field))->index();
        QList<double> values;
        // rows −1 means every row, and recordCount then reads the rest of the list.
        const int count = rows < 0 ? ds.recordCount() : rows;
        for (int row = 0; row < count; ++row)
            values.append(ds.rowValue(row, index).toDouble());
        return values;
    }
    double accountBalance(int account)
    {
        // Debits minus credits over the account's rows in the view; the account binds the ? of the
        // where.
        return SQLBakiyeHesapla(QStringLiteral("QKPM_CARIISLEM"), QStringLiteral("BORC"),
                                QStringLiteral("WHERE CARIID = ?"), QStringLiteral("ALACAK"),
                                {account});
    }
};

TEST_P(LedgerTest, TheViewNamesEveryRowOnceWithMirroredAndInvoiceRows)
{
    // The invoice's FATID equals the payment's CARIISLID, so ids alone would collide in the view.
    const int payment = addMovement(m_member, m_cash, day(0), 0, 500);
    addMovement(m_member, 0, day(-1), 20, 0);
    addInvoice(payment, m_member, day(-2), 1180);
    SqlQuery query(*m_sdm->DB);
    ASSERT_TRUE(query.exec(QStringLiteral(
        "SELECT KAYITID, YON, CARIID, BORC, ALACAK, KAYNAK, CARIISLID FROM QKPM_CARIISLEM")));
    QSet<QString> keys;
    QStringList rows;
    while (query.next()) {
        // A row key is KAYITID with YON; four rows must give four distinct keys.
        keys.insert(query.value(0).toString() + QLatin1Char('/') + query.value(1).toString());
        rows.append(QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(query.value(1).toInt())
                        .arg(query.value(2).toInt())
                        .arg(query.value(3).toDouble())
                        .arg(query.value(4).toDouble())
                        .arg(query.value(5).toString())
                        .arg(query.value(6).toInt()));
    }
    // The payment has a counter account and appears twice. The movement with counter 0 was stored
    // without one and appears once, as does the invoice.
    EXPECT_EQ(rows.size(), 4) << "two movements, one of them mirrored, and the invoice";
    EXPECT_EQ(keys.size(), 4) << "the movement and the invoice share an id, not a row key";
    // The payment's mirror is on the cash desk with the amounts on the other side.
    EXPECT_TRUE(rows.contains(QStringLiteral("1 %1 500 0 CARIISL %2").arg(m_cash).arg(payment)))
        << rows.join('\n').toStdString();
    // The invoice row has YON 2, its total as a debit, KAYNAK FATURA and the negated id as
    // CARIISLID.
    EXPECT_TRUE(rows.contains(QStringLiteral("2 %1 1180 0 FATURA %2").arg(m_member).arg(-payment)))
        << rows.join('\n').toStdString();
}

TEST_P(LedgerTest, AnOlderDatabaseGetsTheStatementViewWithItsRowKey)
{
    const int payment = addMovement(m_member, m_cash, day(-1), 0, 40);
    addMovement(m_member, m_cash, day(0), 0, 60);
    // The view as an older database has it: no row key, so the list is read by date and id.
    exec(QStringLiteral("DROP VIEW QKPM_CARIISLEM"));
    // The older view has no KAYITID, no YON and no mirrored rows. Setting its upgrade marker to 0
    // makes CreateLedgerSchema build it again.
    exec(QStringLiteral("CREATE VIEW QKPM_CARIISLEM AS SELECT CARIID, CARIISLID, TARIH, BORC, "
                        "ALACAK, GERCEKLESTI, CAST('CARIISL' AS VARCHAR(9)) AS KAYNAK FROM "
                        "CARIISL"));
    WriteConfig(UpgradeSection, ObjectMarkerKey(StatementView, StatementViewVersion),
                QStringLiteral("0"));
    // On PostgreSQL the ordered index is replaced by the older one on (CARIID, TARIH), and the
    // ordering step's marker is reset so the upgrade has to restore it.
    const bool postgres = backend() == DatabaseBackend::PostgreSQL;
    const QString orderStep
        = RunOnceMarkerKey(QStringLiteral("Cari Ekstre Siralama"), StatementViewVersion);
    if (postgres) {
        exec(QStringLiteral("DROP INDEX IX_CARIISL_CARIID_SIRA"));
        exec(QStringLiteral("CREATE INDEX IX_CARIISL_CARIID ON CARIISL (CARIID, TARIH)"));
        WriteConfig(UpgradeSection, orderStep, QStringLiteral("0"));
    }
    auto old = statementOf(m_member);
    ASSERT_TRUE(old->open()) << old->lastError().text.toStdString();
    // Two credits, 40 then 60, give −40 and −100 even without the row key.
    EXPECT_EQ(column(*old, "BAKIYE"), QList<double>({-40, -100}));

    CreateLedgerSchema();
    // The payment has a counter account, so its KAYITID appears once on each side.
    EXPECT_EQ(
        scalar(QStringLiteral("SELECT COUNT(*) FROM QKPM_CARIISLEM WHERE KAYITID = ?"), {payment})
            .toInt(),
        2)
        << "the movement on both of its accounts";
    auto upgraded = statementOf(m_member);
    ASSERT_TRUE(upgraded->open());
    // After the upgrade the set's key fields are StatementKey, and the balances are unchanged.
    EXPECT_EQ(upgraded->keyFields(), StatementKey);
    EXPECT_EQ(column(*upgraded, "BAKIYE"), QList<double>({-40, -100}));
    if (postgres) {
        auto indexed = [this](const char *name) {
            return scalar(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE indexname = ?"),
                          {QString::fromLatin1(name)})
                .toInt();
        };
        // pg_indexes stores these unquoted names in lower case.
        EXPECT_EQ(indexed("ix_cariisl_cariid_sira"), 1);
        EXPECT_EQ(indexed("ix_cariisl_cariid"), 0);
    }
}

TEST_P(LedgerTest, SqlFunctionsRoundMoneyAndNameMonths)
{
    const SqlDialect &dialect = m_sdm->DB->dialect();
    // Halves go up toward positive infinity, so −1.125 becomes −1.12. 0.285 is just under its
    // decimal value as a double, yet still gives 0.29.
    const std::pair<double, double> amounts[]
        = {{1.125, 1.13}, {1.135, 1.14}, {-1.125, -1.12}, {0.285, 0.29}, {2.5, 2.5}};
    for (const auto &[in, out] : amounts) {
        // The bound value is cast to FLOAT so each backend's function receives a floating value.
        EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT ")
                                    + LedgerFunctionCall(dialect, MoneyRoundFunction,
                                                         QStringLiteral("CAST(? AS FLOAT)")),
                                {in})
                             .toDouble(),
                         out)
            << in;
    }
    // Month 8 gives its Turkish name, and the numbered form of 12 puts the number and a hyphen
    // before the name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT ")
                     + LedgerFunctionCall(dialect, MonthNameFunction, QStringLiteral("8")))
                  .toString(),
              QStringLiteral("Ağustos"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT ")
                     + LedgerFunctionCall(dialect, NumberedMonthFunction, QStringLiteral("12")))
                  .toString(),
              QStringLiteral("12-Aralık"));
}

TEST_P(LedgerTest, BalanceRoutinesAddDebitsAndCreditsToTheCent)
{
    // Ten debits of 0.1 summed as doubles give 0.9999999999999999. The routines must still give
    // exactly 1.0 − 0.3 = 0.7 for EXPECT_EQ.
    for (int i = 0; i < 10; ++i)
        addMovement(m_member, m_cash, day(-i), 0.1, 0);
    addMovement(m_member, m_cash, day(0), 0, 0.3);
    // The view's rows of the member: ten debits of 0.10 and a credit of 0.30.
    EXPECT_EQ(accountBalance(m_member), 0.7);
    // The cash desk holds the same movements mirrored, so its balance is the negative.
    EXPECT_EQ(accountBalance(m_cash), -0.7);
    // The BA form prints the absolute value with a comma and marks the cash desk's credit balance
    // with (A). An account with no rows gives 0,00 followed by a space.
    EXPECT_EQ(SQLBakiyeHesaplaBA(QStringLiteral("QKPM_CARIISLEM"), QStringLiteral("BORC"),
                                 QStringLiteral("WHERE CARIID = ?"), QStringLiteral("ALACAK"),
                                 {m_cash}),
              QStringLiteral("0,70 (A)"));
    EXPECT_EQ(SQLBakiyeHesaplaBA(QStringLiteral("QKPM_CARIISLEM"), QStringLiteral("BORC"),
                                 QStringLiteral("WHERE CARIID = ?"), QStringLiteral("ALACAK"),
                                 {-5}),
              QStringLiteral("0,00 "));
    // With no credit column only the debits are summed: ten times 0.1 gives 1.0.
    EXPECT_EQ(SQLBakiyeHesapla(QStringLiteral("QKPM_CARIISLEM"), QStringLiteral("BORC"),
                               QStringLiteral("WHERE CARIID = ?"), QString(), {m_member}),
              1.0);
    // A name that is not a plain name is refused, not run.
    EXPECT_EQ(SQLBakiyeHesapla(QStringLiteral("CARIISL; DROP TABLE CARIISL"),
                               QStringLiteral("BORC"), QString(), QStringLiteral("ALACAK")),
              0);
    // The table still holds its rows, so the refused name ran no statement.
    EXPECT_GT(count(QStringLiteral("CARIISL")), 0);

    TDDSet ds;
    ds.eNotClrCT = true;
    ds.setCommandText(QStringLiteral("SELECT BORC, ALACAK, CASE WHEN BORC > 0 THEN 'A' ELSE 'B' "
                                     "END AS DEPTTUR FROM CARIISL"));
    // Over the data set's rows: debits 1.0 minus credits 0.3. The routine opens the closed set
    // itself.
    EXPECT_DOUBLE_EQ(BakiyeHesapla(ds, QStringLiteral("BORC"), QStringLiteral("ALACAK")), 0.7);
    EXPECT_FALSE(ds.isActive()) << "a data set the routine opened is closed again";
    EXPECT_DOUBLE_EQ(BakiyeHesapla(ds, QStringLiteral("BORC")), 1.0);
    // BorcHesapla is credits minus debits: 0.3 − 1.0 = −0.3.
    EXPECT_DOUBLE_EQ(BorcHesapla(ds, QStringLiteral("BORC"), QStringLiteral("ALACAK")), -0.3);
    EXPECT_EQ(BABHesapla(ds, QStringLiteral("BORC"), QStringLiteral("ALACAK")),
              QStringLiteral("Borç :1,00 TL  Alacak :0,30 TL  Bakiye :0,70 TL"));
    EXPECT_EQ(BorcHesapla2(ds, QStringLiteral("BORC"), QStringLiteral("ALACAK")),
              QStringLiteral("Bakiye : 0,70 TL"));
    // A set opened by the caller stays open and on its current row after the routine walks it.
    ASSERT_TRUE(ds.open());
    ds.setCurrentRow(3);
    BakiyeHesapla(ds, QStringLiteral("BORC"), QStringLiteral("ALACAK"));
    EXPECT_TRUE(ds.isActive());
    EXPECT_EQ(ds.currentRow(), 3) << "the current row stays";
    // A field the set does not have throws EException.
    EXPECT_THROW(BakiyeHesapla(ds, QStringLiteral("TUTAR"), QStringLiteral("ALACAK")), EException);
    // While DeletingItems is set, the routines return 0 and an empty text.
    m_sdm->DeletingItems = true;
    EXPECT_EQ(BakiyeHesapla(ds, QStringLiteral("BORC"), QStringLiteral("ALACAK")), 0);
    EXPECT_TRUE(BABHesapla(ds, QStringLiteral("BORC"), QStringLiteral("ALACAK")).isEmpty());
    m_sdm->DeletingItems = false;
}

TEST_P(LedgerTest, DetailsAreCheckedAndDeletedAllOrNone)
{
    for (int i = 0; i < 3; ++i)
        addMovement(m_member, m_cash, day(-i), 10 + i, 0);
    TDDSet accounts;
    accounts.eTableName = QStringLiteral("KPM_CARI");
    accounts.eFilter = QStringLiteral("CARIID = :ID");
    accounts.setParam(QStringLiteral("ID"), m_member);
    ASSERT_TRUE(accounts.open());
    TDDSet movements;
    movements.eTableName = QStringLiteral("CARIISL");
    // movements is a detail of accounts through CARIID. DetailVar finds the member's three rows
    // and leaves the detail closed.
    movements.setMasterLink(&accounts, QStringLiteral("CARIID"), QStringLiteral("CARIID"));
    EXPECT_TRUE(DetailVar(movements));
    EXPECT_FALSE(movements.isActive());

    // The second row is refused: none is deleted.
    const int refused
        = scalar(QStringLiteral("SELECT MIN(CARIISLID) FROM CARIISL WHERE BORC = 11")).toInt();
    // Only the debit of 11 is refused. DeleteDetails undoes the delete of the row before it,
    // returns the database's text in error and clears DeletingItems.
    refuseMovements(QStringLiteral("DELETE"), QStringLiteral("OLD.CARIISLID = %1").arg(refused),
                    QStringLiteral("silinemez"));
    QString error;
    EXPECT_FALSE(DeleteDetails(movements, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("silinemez"))) << error.toStdString();
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 3);
    EXPECT_FALSE(m_sdm->DeletingItems);

    // An empty event drops the trigger and refuses nothing more.
    refuseMovements({});
    // Without the trigger, DeleteDetailsSQL removes all three rows and DetailVar then finds none.
    EXPECT_TRUE(DeleteDetailsSQL(movements, QStringLiteral("kullanılmaz"), &error));
    EXPECT_EQ(count(QStringLiteral("CARIISL")), 0);
    EXPECT_FALSE(DetailVar(movements));

    TDDSet alone;
    alone.eTableName = QStringLiteral("CARIISL");
    // With no master, DetailVar returns true and DeleteDetails false, each with an info message
    // saying the master is missing.
    EXPECT_TRUE(DetailVar(alone));
    EXPECT_FALSE(DeleteDetails(alone));
    EXPECT_TRUE(m_prompts.infos.contains(
        QStringLiteral("Master Source Yok, Detail Varmi Kontrol Edilemedi")));
    EXPECT_TRUE(m_prompts.infos.contains(QStringLiteral("Master Source Yok, Detail Silinemez")));
}

TEST_P(LedgerTest, TheRunningBalanceFollowsTheStatementOrderWhateverWasRead)
{
    addMovement(m_member, m_cash, day(-3), 100, 0);
    addMovement(m_member, m_cash, day(-2), 0, 30);
    addMovement(m_member, m_cash, day(-1), 50, 0);
    const QList<double> expected{100, 70, 120};

    // Read one row at a time, and again after reopening.
    auto statement = statementOf(m_member, 1);
    // After open only one row is loaded, yet the balances of all three follow date order: 100,
    // 100−30 = 70, 70+50 = 120.
    ASSERT_TRUE(statement->open()) << statement->lastError().text.toStdString();
    EXPECT_EQ(statement->loadedRowCount(), 1);
    EXPECT_EQ(column(*statement, "BAKIYE"), expected);
    // CloseOpen reads from the start again and must give the same balances.
    ASSERT_TRUE(statement->CloseOpen());
    EXPECT_EQ(column(*statement, "BAKIYE"), expected);
    // The cash desk sees the same movements on the other side.
    auto cash = statementOf(m_cash);
    ASSERT_TRUE(cash->open());
    // The cash desk sees the mirrored amounts, so its running balance is the negative.
    EXPECT_EQ(column(*cash, "BAKIYE"), QList<double>({-100, -70, -120}));

    // Sorted by a header while one row is read, each row keeps its balance; read again, the
    // order comes back.
    ASSERT_TRUE(statement->CloseOpen());
    ASSERT_EQ(statement->loadedRowCount(), 1);
    // The grid sorts the loaded rows in memory by BORC, descending. Each row keeps its date-order
    // balance: 100, 120 for the debit of 50, and 70 for the credit.
    DataGrid grid;
    grid.setDataSet(statement.get());
    grid.setSortInMemory(true);
    ASSERT_TRUE(grid.sortByField(QStringLiteral("BORC"), Qt::DescendingOrder));
    EXPECT_EQ(column(*statement, "BORC"), QList<double>({100, 50, 0}));
    EXPECT_EQ(column(*statement, "BAKIYE"), QList<double>({100, 120, 70}));
    // Reopening brings back date order and its running balances.
    ASSERT_TRUE(statement->CloseOpen());
    EXPECT_EQ(column(*statement, "BAKIYE"), expected);

    // A filter narrows the list the balance runs over.
    statement->close();
    // The added term keeps the two debits, so the balance runs over the narrowed list: 100, then
    // 100+50 = 150.
    statement->eFilter += QStringLiteral(" AND BORC > 0");
    ASSERT_TRUE(statement->open());
    EXPECT_EQ(column(*statement, "BAKIYE"), QList<double>({100, 150}));
}

TEST_P(LedgerTest, ALongStatementEndsOnTheAccountsBalanceToTheCent)
{
    // 100 000 movements with cents, debits and credits, on one account among others.
    exec(QStringLiteral(
             "INSERT INTO CARIISL (CARIID, CARIID2, TARIH, BORC, ALACAK, GERCEKLESTI) "
             "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 100000) "
             "SELECT CASE WHEN I % 7 = 0 THEN %1 ELSE %2 END, NULL, %3, "
             "CASE WHEN I % 3 = 0 THEN 0 ELSE ((CAST(I AS BIGINT) * 7919) % 100000) / 100.0 END, "
             "CASE WHEN I % 3 = 0 THEN ((CAST(I AS BIGINT) * 104729) % 50000) / 100.0 ELSE 0 END, "
             "1 FROM N")
             .arg(m_cash)
             .arg(m_member)
             .arg(backend() == DatabaseBackend::SQLite
                      ? QStringLiteral("DATETIME('2020-01-01', '+' || (I % 1500) || ' days')")
                      : QStringLiteral("DATE '2020-01-01' + (I % 1500)")));
    auto statement = statementOf(m_member, 100);
    // After the first block of 100, the set reads up to 2000 rows at a time.
    statement->maxBlockRows = 2000;
    ASSERT_TRUE(statement->open());
    EXPECT_EQ(statement->loadedRowCount(), 100) << "the first screen reads no more";
    // last reads to the end, so BAKIYE there is the running sum over every row.
    ASSERT_TRUE(statement->last());
    const double last = statement->value(QStringLiteral("BAKIYE")).toDouble();
    // Every seventh row went to the cash desk, so the member has 100000 − 14285 = 85715 rows.
    EXPECT_EQ(statement->recordCount(), 100000 - 100000 / 7);
    // Exact equality: the running sum must land on the SQL balance to the cent, not merely near
    // it.
    EXPECT_EQ(last, accountBalance(m_member));
    // RoundMoney leaves a value that is already whole cents unchanged.
    EXPECT_EQ(RoundMoney(last), last) << "a balance of cents has no more decimals";
}

INSTANTIATE_DB_TEST(LedgerTest);

// Texts composed without a connection.
TEST(LedgerTexts, SqlServerCreatesTheFunctionsOnlyWhereTheyAreMissing)
{
    // A dialect made without a connection, so only the SQL texts are compared.
    const auto ms = CreateDialect(DatabaseBackend::SqlServer);
    // On SQL Server each function is created only when OBJECT_ID finds none, and quotes inside the
    // EXEC text are doubled.
    EXPECT_EQ(LedgerFunctionSql(*ms, MoneyRoundFunction),
              QStringLiteral("IF OBJECT_ID(N'dbo.PARAYUVARLA') IS NULL EXEC('CREATE FUNCTION "
                             "dbo.PARAYUVARLA(@X FLOAT) RETURNS FLOAT AS BEGIN RETURN "
                             "FLOOR(CAST(STR(@X, 38, 10) AS DECIMAL(38, 10)) * 100 + 0.5) / 100 "
                             "END')"));
    EXPECT_TRUE(LedgerFunctionSql(*ms, MonthNameFunction)
                    .contains(QStringLiteral("WHEN 2 THEN ''Şubat''")));
    EXPECT_TRUE(LedgerFunctionSql(*ms, NumberedMonthFunction)
                    .contains(QStringLiteral("WHEN 10 THEN ''10-Ekim''")));
    EXPECT_EQ(LedgerFunctionCall(*ms, MonthNameFunction, QStringLiteral("MONTH(TARIH)")),
              QStringLiteral("dbo.FN_AYISMI(MONTH(TARIH))"));
    // SQL Server has no statement index text, and SQLite has no money-round function text.
    EXPECT_TRUE(StatementIndexSql(*ms).isEmpty());
    EXPECT_TRUE(
        LedgerFunctionSql(*CreateDialect(DatabaseBackend::SQLite), MoneyRoundFunction).isEmpty());
}

TEST(LedgerTexts, IdTermsOfAFilterAreBound)
{
    TDDSet ds;
    // A term like CARIID=0123 becomes the bracketed field bound to parameter ID_ plus the field's
    // name, with 123 as the value.
    ds.eFilter = QStringLiteral("CARIID=0123 AND FATCOUNTER=9");
    BindIdTerms(ds);
    EXPECT_EQ(ds.eFilter,
              QStringLiteral("[CARIID] = :ID_CARIID AND [FATCOUNTER] = :ID_FATCOUNTER"));
    EXPECT_EQ(ds.param(QStringLiteral("ID_CARIID")).toLongLong(), 123);
    EXPECT_EQ(ds.param(QStringLiteral("ID_FATCOUNTER")).toLongLong(), 9);
    // When any term is not a plain id term (a quoted comparison, an IN list or a constant), the
    // whole filter is kept as written, even its FATCOUNTER=9.
    for (const char *kept : {"ISLTUR<>'FATURA' AND FATCOUNTER=9", "CARIID IN (1, 2)", "1=0"}) {
        ds.eFilter = QLatin1String(kept);
        BindIdTerms(ds);
        EXPECT_EQ(ds.eFilter, QLatin1String(kept));
    }
}
