/*
 * Tests the counter numbers kept in SAYACLAR, one row per TABLENAME holding the next SIRANO to
 * hand out. SayacBul on a data set, and the free NextCounter, return the stored value and store
 * that value plus one. When no row exists yet, SayacBul seeds the counter from the table's largest
 * key plus one, or from 1 on an empty table. The second test has four connections draw at the same
 * moment, first alone and then inside a caller's transaction. It checks that together they hand
 * out each number from 1 to 2000 exactly once.
 */
#include "DataSetFixture.h"

#include "core/db/Counters.h"
#include "support/AtOnce.h"

#include <QSet>

#include <mutex>
#include <optional>

using CountersTest = DataSetTest;

TEST_P(CountersTest, NumbersHandedOutAndStored)
{
    createCariTable();
    exec(QStringLiteral("INSERT INTO DSKART (CARIID) VALUES (41), (3)"));
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ASSERT_TRUE(ds.open());
    // No counter yet: seeded from MAX + 1, and the next one is stored.
    EXPECT_EQ(ds.SayacBul(), 42);
    auto stored = [&](const QString &name) {
        return scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"), {name})
            .toInt();
    };
    EXPECT_EQ(stored(QStringLiteral("DSKART")), 43);
    EXPECT_EQ(ds.SayacBul(), 43);

    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('FATURA', 10)"));
    // An existing row is used as it stands: the stored 10 is returned and 11 is stored.
    EXPECT_EQ(NextCounter(QStringLiteral("FATURA")), 10);
    EXPECT_EQ(stored(QStringLiteral("FATURA")), 11);

    // A name containing a quote must work as a plain value. A counter with no row and no table
    // behind it starts at 1.
    EXPECT_EQ(NextCounter(QStringLiteral("YENI'SAYAC")), 1);
    EXPECT_EQ(stored(QStringLiteral("YENI'SAYAC")), 2);
    // Passing the connection explicitly continues the same counter: it returns the 2 stored by the
    // call above.
    EXPECT_EQ(NextCounter(QStringLiteral("YENI'SAYAC"), m_sdm->DB), 2);

    // An empty table starts at 1.
    exec(QStringLiteral("CREATE TABLE BOS (BOSID %1 NOT NULL PRIMARY KEY)")
             .arg(type(ColumnType::Integer)));
    TDDSet empty;
    empty.eTableName = QStringLiteral("BOS");
    ASSERT_TRUE(empty.open());
    EXPECT_EQ(empty.SayacBul(), 1);
    EXPECT_EQ(stored(QStringLiteral("BOS")), 2);
    EXPECT_TRUE(m_prompts.allMessages().isEmpty());
}

TEST_P(CountersTest, FourConnectionsNeverDrawTheSameNumber)
{
    constexpr int kThreads = 4;
    constexpr int kDraws = 500;
    const ConnectionParams params = m_sdm->DB->params();
    // Drawn alone, and inside the caller's transaction (a record saved with its number), where
    // a counter created by another connection at the same moment cannot be retried.
    for (const bool insideSave : {false, true}) {
        SCOPED_TRACE(insideSave ? "inside the caller's transaction" : "alone");
        const QString counter = insideSave ? QStringLiteral("KAYITLA") : QStringLiteral("ORTAK");
        std::mutex lock;
        QList<int> numbers;
        QStringList errors;
        RunAtOnce(kThreads, [&](int t) {
            // Each thread opens its own named connection, so the draws compete between separate
            // sessions rather than sharing one.
            TVorlindDB db(QStringLiteral("counter-%1").arg(t));
            db.setParams(params);
            QList<int> mine;
            QStringList failures;
            for (int i = 0; i < kDraws; ++i) {
                std::optional<Transaction> save;
                if (insideSave)
                    save.emplace(db);
                const CounterDraw draw = DrawCounter(db, counter);
                // Inside a transaction, a number counts only once the commit succeeds. A failed
                // draw or commit is recorded as an error, so the checks below report it.
                if (draw.ok && (!save || save->commit()))
                    mine.append(draw.value);
                else
                    failures.append(draw.error);
            }
            db.close();
            // Each thread merges its results under the mutex once, after all 500 of its draws.
            std::lock_guard<std::mutex> guard(lock);
            numbers.append(mine);
            errors.append(failures);
        });
        EXPECT_TRUE(errors.isEmpty()) << errors.value(0).toStdString();
        EXPECT_EQ(numbers.size(), kThreads * kDraws);
        const QSet<int> distinct(numbers.cbegin(), numbers.cend());
        // The distinct count equals the total, the minimum is 1 and the maximum is 2000, so the
        // numbers are exactly 1 to 2000 with no gap and no repeat.
        EXPECT_EQ(distinct.size(), kThreads * kDraws);
        EXPECT_EQ(*std::min_element(numbers.cbegin(), numbers.cend()), 1);
        EXPECT_EQ(*std::max_element(numbers.cbegin(), numbers.cend()), kThreads * kDraws);
    }
}

INSTANTIATE_DB_TEST(CountersTest);
