/*
 * Checks the company file as other tools and other workstations meet it. The member list must come
 * back in Turkish surname order on every backend; on SQLite that order must be served by the
 * IX_MISAFIR_SOYAD_TR index without a separate sort. The stock sqlite3 tool must be able to check
 * the file, query members and read every view. Two threads that each open their own TVorlindDB and
 * call EnsureMainCashDesk at the same moment must leave exactly one KASA account.
 */
#include "MemberFixture.h"

#include "core/dataset/DDSet.h"
#include "core/dataset/SelectComposer.h"
#include "support/StockSqlite.h"

#include <atomic>
#include <latch>
#include <thread>

// The company file as other tools and other workstations meet it.
class CompanyFileTest : public MemberFormsTest
{
protected:
    // Reads the list the way the program opens it: a TDDSet over MISAFIR filtered to DEREVOZIRA=1
    // and ordered by SOYAD, then MID. The first block holds only 2 rows, so collecting all eight
    // surnames needs next() to fetch further blocks until eof.
    QStringList surnamesOfTheMemberList()
    {
        TDDSet ds;
        ds.eTableName = QStringLiteral("MISAFIR");
        ds.eFilter = QStringLiteral("DEREVOZIRA=1");
        ds.eOrder = QStringLiteral("[SOYAD], [MID]"); // as a click on the header sorts
        ds.firstBlockRows = 2;
        EXPECT_TRUE(ds.open()) << ds.lastError().text.toStdString();
        QStringList surnames;
        for (bool more = ds.first(); more && !ds.eof(); more = ds.next())
            surnames.append(ds.value(QStringLiteral("SOYAD")).toString());
        return surnames;
    }
};

// Lists sorted by surname are in Turkish order on every backend, and on SQLite the program's
// ORDER BY is served by the surname index, so no sort runs over the whole table.
TEST_P(CompanyFileTest, TheMemberListSortsBySurnameTheTurkishWayThroughItsIndex)
{
    // Added out of order on purpose: Turkish order puts C before Ç and dotless I (Işık) before
    // dotted İ.
    const QStringList surnames{QStringLiteral("Zengin"), QStringLiteral("Çelik"),
                               QStringLiteral("Işık"),   QStringLiteral("İnce"),
                               QStringLiteral("Öztürk"), QStringLiteral("Şahin"),
                               QStringLiteral("Cömert"), QStringLiteral("Ünal")};
    for (int i = 0; i < surnames.size(); ++i)
        addMember(i + 1, QStringLiteral("Ad"), surnames.at(i));
    // Acar is missing from the expected list, so member 99, added with a last argument of 0, falls
    // outside the DEREVOZIRA=1 filter.
    addMember(99, QStringLiteral("Misafir"), QStringLiteral("Acar"), 0);
    EXPECT_EQ(
        surnamesOfTheMemberList(),
        (QStringList{QStringLiteral("Cömert"), QStringLiteral("Çelik"), QStringLiteral("Işık"),
                     QStringLiteral("İnce"), QStringLiteral("Öztürk"), QStringLiteral("Şahin"),
                     QStringLiteral("Ünal"), QStringLiteral("Zengin")}));

    const QString index = QStringLiteral("IX_MISAFIR_SOYAD_TR");
    // PostgreSQL stores index names in lower case, so on PostgreSQL the test only checks that the
    // index exists in pg_indexes.
    if (backend() == DatabaseBackend::PostgreSQL) {
        EXPECT_EQ(
            count(QStringLiteral("pg_indexes"), QStringLiteral("indexname = ?"), {index.toLower()}),
            1);
        return;
    }
    // Builds the same block SELECT the dataset would send, with the same filter and order terms,
    // and asks SQLite for its query plan.
    SelectSpec parts;
    parts.from = FromPart(QStringLiteral("MISAFIR"));
    AppendCondition(parts.conditions, QStringLiteral("DEREVOZIRA=1"));
    const QList<OrderTerm> terms{{QStringLiteral("SOYAD"), false, false, true},
                                 {QStringLiteral("MID"), false, true}};
    SqlQuery plan(*m_sdm->DB);
    ASSERT_TRUE(plan.exec(QStringLiteral("EXPLAIN QUERY PLAN ")
                          + BlockSelect(m_sdm->DB->dialect(), parts, QString(),
                                        OrderByText(m_sdm->DB->dialect(), terms), 100)))
        << plan.failure().text.toStdString();
    QString steps;
    while (plan.next())
        steps += plan.value(QStringLiteral("DETAIL")).toString() + QLatin1Char('\n');
    // The plan must use the surname index and must not build a TEMP B-TREE, the structure SQLite
    // uses when it has to sort the rows itself.
    EXPECT_TRUE(steps.contains(index)) << steps.toStdString();
    EXPECT_FALSE(steps.contains(QStringLiteral("TEMP B-TREE"))) << steps.toStdString();
}

// The stock sqlite3 tool, which has none of the program's collations or functions, checks the
// company file, filters and sorts members and reads every view.
TEST_P(CompanyFileTest, TheStockSqliteToolReadsTheCompanyFile)
{
    if (backend() != DatabaseBackend::SQLite)
        GTEST_SKIP() << "a server database is read through its server";
    addMember(1, QStringLiteral("Ayşe"), QStringLiteral("Şahin"));
    addMember(2, QStringLiteral("Can"), QStringLiteral("Çelik"));
    const QString file = m_sdm->DB->params().database;
    ExpectStockToolFindsTheFileIntact(file);
    // A fatal failure inside the helper stops the test here, before the tool is asked to run
    // queries on a broken file.
    if (HasFatalFailure())
        return;

    // The query uses only plain comparisons and ORDER BY, so it runs without any of the program's
    // collations; the line count is checked against the two members added.
    const StockSqliteRun members = RunStockSqlite(
        file, QStringLiteral("SELECT SOYAD FROM MISAFIR WHERE SOYAD >= 'A' AND AD <> 'X' "
                             "ORDER BY SOYAD DESC, AD;"));
    EXPECT_EQ(members.exitCode, 0) << members.output.toStdString();
    EXPECT_EQ(members.output.split(QLatin1Char('\n')).size(), 2) << members.output.toStdString();

    // The view names come from sqlite_master through the program's connection. Each view is then
    // read by the stock tool, where a view that needs a program-only collation or function would
    // fail.
    SqlQuery views(*m_sdm->DB);
    ASSERT_TRUE(views.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")));
    int seen = 0;
    while (views.next()) {
        const QString view = views.value(0).toString();
        const StockSqliteRun read = RunStockSqlite(
            file, QStringLiteral("SELECT * FROM \"%1\" ORDER BY 1 LIMIT 3;").arg(view));
        EXPECT_EQ(read.exitCode, 0) << view.toStdString() << ": " << read.output.toStdString();
        ++seen;
    }
    EXPECT_GE(seen, 5) << "the business views are there";
}

// Two workstations starting the first time at the same moment make one main cash desk.
TEST_P(CompanyFileTest, TwoWorkstationsStartingAtOnceMakeOneCashDesk)
{
    // Each thread opens its own TVorlindDB under a distinct connection name, using copies of these
    // parameters.
    const ConnectionParams params = m_sdm->DB->params();
    // Four rounds give the race several chances to show up.
    for (int round = 0; round < 4; ++round) {
        // Removing the cash desk makes each round start as a first start.
        exec(QStringLiteral("DELETE FROM KPM_CARI WHERE TIP = 'KASA'"));
        // Both threads block at the latch until both are ready, so their EnsureMainCashDesk calls
        // run as close together as possible.
        std::latch start(2);
        // Atomic, because both threads may increment it.
        std::atomic<int> failures = 0;
        auto workstation = [&](int n) {
            TVorlindDB db(QStringLiteral("kasa-%1-%2").arg(round).arg(n));
            db.setParams(params);
            start.arrive_and_wait();
            if (!EnsureMainCashDesk(db))
                ++failures;
            db.close();
        };
        std::thread first(workstation, 1);
        std::thread second(workstation, 2);
        first.join();
        second.join();
        EXPECT_EQ(failures, 0);
        // Whatever order the threads ran in, only one KASA row may exist.
        EXPECT_EQ(count(QStringLiteral("KPM_CARI"), QStringLiteral("TIP = 'KASA'")), 1);
    }
}

INSTANTIATE_DB_TEST(CompanyFileTest);
