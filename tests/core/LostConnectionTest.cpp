#include "core/DataSetFixture.h"
#include "core/dataset/DataSetModel.h"
#include "core/db/Statements.h"

#include <QSignalSpy>

class LostConnectionTest : public DataSetTest
{
};

// A list read row by row whose connection closes half way (as it does when another statement
// finds the connection lost) says that it is cut short instead of looking complete.
TEST_P(LostConnectionTest, AListCutShortSaysSo)
{
    createListTable(300);
    TDDSet ds;
    ds.setCommandText(QStringLiteral("SELECT * FROM LISTE ORDER BY ID"));
    ds.eNotClrCT = true;
    ds.firstBlockRows = 10;
    ASSERT_TRUE(ds.open()) << ds.lastError().text.toStdString();
    DataSetModel model(&ds);
    QSignalSpy cut(&ds, &TDDSet::readingCutShort);
    QSignalSpy shown(&model, &DataSetModel::failed);
    ASSERT_TRUE(ds.canFetchMore());

    m_sdm->DB->close();
    ds.fetchMore(100);
    EXPECT_TRUE(ds.readCutShort());
    EXPECT_FALSE(ds.canFetchMore());
    EXPECT_LT(ds.loadedRowCount(), 300);
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut.first().first().toString().startsWith(QStringLiteral("Liste eksik")));
    EXPECT_EQ(shown.size(), 1) << "the grid's model passes it to the window";

    // Opening again reads the whole list on a new connection.
    ds.close();
    ASSERT_TRUE(ds.open());
    EXPECT_FALSE(ds.readCutShort());
    EXPECT_EQ(ds.recordCount(), 300);
}

// The server ends the session while it runs a write: the write is not sent again (a read would
// be), and the next statement reconnects. The sequence counts how often the write ran.
TEST_P(LostConnectionTest, AWriteThatMayHaveReachedTheServerIsNotRepeated)
{
    if (backend() != DatabaseBackend::PostgreSQL)
        GTEST_SKIP() << "a file database has no server session to lose";
    exec(QStringLiteral("CREATE SEQUENCE DENEME_SIRA"));
    SqlQuery query(*m_sdm->DB);
    EXPECT_FALSE(query.exec(QStringLiteral(
        "INSERT INTO LOG (ISLEM, KAYITNO) SELECT 'YAZ', 'W' WHERE nextval('deneme_sira') > 0 "
        "AND pg_terminate_backend(pg_backend_pid())")));
    EXPECT_EQ(query.failure().kind, SqlErrorKind::LostConnection);
    EXPECT_EQ(scalar(QStringLiteral("SELECT last_value FROM DENEME_SIRA")).toInt(), 1)
        << "sent once";

    // The server ends the session while idle: the next statement reconnects before it is sent.
    endServerSession();
    EXPECT_TRUE(query.exec(QStringLiteral("INSERT INTO LOG (ISLEM, KAYITNO) VALUES ('YAZ', 'X')")))
        << query.failure().text.toStdString();
    EXPECT_EQ(count(QStringLiteral("LOG"), QStringLiteral("KAYITNO = 'X'")), 1);
}

// The session ends inside a transaction after it wrote a row: the statement fails saying in
// Turkish that the work was not saved, the transaction cannot commit, the row is not there, and
// the next statement outside it reconnects.
TEST_P(LostConnectionTest, ALostTransactionSaysItWasNotSavedAndTheNextStatementReconnects)
{
    if (backend() != DatabaseBackend::PostgreSQL)
        GTEST_SKIP() << "a file database has no server session to lose";
    TVorlindDB &db = *m_sdm->DB;
    {
        Transaction transaction(db);
        ASSERT_TRUE(transaction.ok());
        SqlQuery query(db);
        ASSERT_TRUE(
            query.exec(QStringLiteral("INSERT INTO LOG (ISLEM, KAYITNO) VALUES ('YAZ', 'T')")));
        EXPECT_FALSE(query.exec(QStringLiteral("INSERT INTO LOG (ISLEM, KAYITNO) SELECT 'YAZ', 'T' "
                                               "WHERE pg_terminate_backend(pg_backend_pid())")));
        EXPECT_EQ(query.failure().kind, SqlErrorKind::LostConnection);
        EXPECT_TRUE(query.failure().text.startsWith(
            QStringLiteral("Veritabanı bağlantısı koptu, işlem kaydedilmedi : ")))
            << query.failure().text.toStdString();
        EXPECT_FALSE(transaction.commit());
    }
    EXPECT_EQ(count(QStringLiteral("LOG"), QStringLiteral("KAYITNO = 'T'")), 0);

    // Outside a transaction a read is tried again on a new connection; a failure there names
    // the lost connection without claiming that nothing was saved.
    endServerSession();
    EXPECT_EQ(count(QStringLiteral("LOG"), QStringLiteral("KAYITNO = 'T'")), 0);
    SqlQuery write(db);
    EXPECT_FALSE(write.exec(QStringLiteral("INSERT INTO LOG (ISLEM, KAYITNO) SELECT 'YAZ', 'U' "
                                           "WHERE pg_terminate_backend(pg_backend_pid())")));
    EXPECT_TRUE(write.failure().text.startsWith(QStringLiteral("Veritabanı bağlantısı koptu : ")))
        << write.failure().text.toStdString();
}

INSTANTIATE_DB_TEST(LostConnectionTest);
