/*
 * Checks the connection layer on each backend the fixture is instantiated for. Column names come
 * back upper case, and bracketed reserved words reach the same columns. Driver failures map to
 * SqlErrorKind values, and bound text is never run as SQL. The dialect's case-insensitive LIKE
 * matches Turkish dotted and dotless letters, and a closed connection opens again when it is next
 * used. Each test works either through an SqlQuery on m_sdm->DB or through the fixture's exec and
 * scalar helpers, which run on that same connection.
 */
#include "core/db/SqlQuery.h"
#include "support/DbFixture.h"

#include <QDate>

using ConnectionTest = DbTest;

TEST_P(ConnectionTest, ConnectsAndReportsUpperCaseColumnNames)
{
    SqlQuery query(*m_sdm->DB);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT CONFIGID, PROGNAME FROM CONFIG")));
    EXPECT_EQ(query.columnName(0), QStringLiteral("CONFIGID"));
    EXPECT_EQ(query.columnName(1), QStringLiteral("PROGNAME"));
}

TEST_P(ConnectionTest, ReservedWordsInBracketsNameTheSameColumns)
{
    exec(QStringLiteral("INSERT INTO LOG ([USER], [TABLE], TARIH) VALUES (?, ?, ?)"),
         {QStringLiteral("ALI"), QStringLiteral("MISAFIR"), QDate(2011, 3, 25)});
    SqlQuery query(*m_sdm->DB);
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT [USER], [TABLE], TARIH FROM LOG")));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(QStringLiteral("USER")).toString(), QStringLiteral("ALI"));
    EXPECT_EQ(query.value(1).toString(), QStringLiteral("MISAFIR"));
    // A value bound as a QDate is read back as a QDateTime, so the expected value is midnight of
    // that day rather than the QDate itself.
    EXPECT_EQ(query.value(2).toDateTime(), QDateTime(QDate(2011, 3, 25), QTime(0, 0)));
}

TEST_P(ConnectionTest, ErrorsAreClassifiedByDriverCode)
{
    SqlQuery query(*m_sdm->DB);
    EXPECT_FALSE(query.exec(QStringLiteral("SELECT * FROM NO_SUCH_TABLE")));
    // The kind is read from failure() on the same SqlQuery, so it describes the most recent exec
    // on that query.
    EXPECT_EQ(query.failure().kind, SqlErrorKind::MissingObject);

    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('A', 1)"));
    // The row inserted just above already holds TABLENAME 'A', so this second insert collides on
    // the key.
    EXPECT_FALSE(query.exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('A', 2)")));
    EXPECT_EQ(query.failure().kind, SqlErrorKind::PrimaryKey);

    exec(QStringLiteral("CREATE TABLE PARENT_T (ID INTEGER PRIMARY KEY)"));
    exec(QStringLiteral("CREATE TABLE CHILD_T (ID INTEGER PRIMARY KEY, PID INTEGER REFERENCES PARENT_T(ID))"));
    // PARENT_T is empty, so PID 99 refers to no row and the insert must fail with a foreign key
    // error.
    EXPECT_FALSE(query.exec(QStringLiteral("INSERT INTO CHILD_T (ID, PID) VALUES (1, 99)")));
    EXPECT_EQ(query.failure().kind, SqlErrorKind::ForeignKey);
}

TEST_P(ConnectionTest, BoundQuotesAndSemicolonsStayValues)
{
    // The value closes a quote, ends the statement and starts a comment. Bound as a parameter, it
    // must be stored and found again character for character.
    const QString nasty = QStringLiteral("x'); DELETE FROM CONFIG; --");
    exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES (?, ?, ?, ?)"),
         {QStringLiteral("P"), nasty, nasty, nasty});
    EXPECT_EQ(scalar(QStringLiteral("SELECT VALUESTR FROM CONFIG WHERE SECTIONSTR = ?"), {nasty}).toString(),
              nasty);
}

TEST_P(ConnectionTest, TurkishCaseInsensitiveSearchFindsDottedAndDotlessLetters)
{
    exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('P', 'S', 'K1', 'IŞIK')"));
    exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES ('P', 'S', 'K2', 'İSTANBUL')"));
    const SqlDialect &dialect = m_sdm->DB->dialect();
    // The test sees only the condition text that caseInsensitiveLike returns. Lower-case 'ışık'
    // must find 'IŞIK', and 'istanbul' must find 'İSTANBUL', and each must return only its own
    // row.
    const QString like = dialect.caseInsensitiveLike(QStringLiteral("VALUESTR"), QStringLiteral("?"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT KEYNAME FROM CONFIG WHERE ") + like, {QStringLiteral("ışık")}).toString(),
              QStringLiteral("K1"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT KEYNAME FROM CONFIG WHERE ") + like, {QStringLiteral("istanbul")}).toString(),
              QStringLiteral("K2"));
}

TEST_P(ConnectionTest, ClosedConnectionIsReopenedOnNextUse)
{
    m_sdm->DB->close();
    // The query runs right after close(). Both the count of 0 and isOpen() afterwards show that
    // the use itself opened the connection again.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SAYACLAR")).toInt(), 0);
    EXPECT_TRUE(m_sdm->DB->isOpen());
}

INSTANTIATE_DB_TEST(ConnectionTest);
