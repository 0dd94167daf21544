/*
 * Tests how the SqlDialect of each backend writes SQL pieces: date, string and float literals, TOP
 * and LIMIT row limits, SQL Server catalogue queries, and the PostgreSQL rewrite of names in
 * brackets. CreateDialect builds the dialect for one backend. The literal and identifier helpers
 * are static on SqlDialect and take no backend.
 */
#include "core/db/SqlDialect.h"
#include "core/db/SqlLexer.h"

#include <gtest/gtest.h>

#include <QLocale>

TEST(Dialect, LiteralsOfEachBackend)
{
    const QDate date(2011, 3, 25);
    // SQL Server gets month.day.year in quotes, PostgreSQL a typed DATE literal, and SQLite a
    // timestamp text with a zero time.
    EXPECT_EQ(CreateDialect(DatabaseBackend::SqlServer)->dateLiteral(date), QStringLiteral("'03.25.2011'"));
    EXPECT_EQ(CreateDialect(DatabaseBackend::PostgreSQL)->dateLiteral(date), QStringLiteral("DATE '2011-03-25'"));
    EXPECT_EQ(CreateDialect(DatabaseBackend::SQLite)->dateLiteral(date),
              QStringLiteral("'2011-03-25 00:00:00'"));
    // A single quote inside the text is doubled, the standard SQL escape.
    EXPECT_EQ(SqlDialect::stringLiteral(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
}

TEST(Dialect, NumbersUseAPointUnderATurkishLocale)
{
    const QLocale saved;
    // The Turkish default locale writes 1.5 as "1,5". That is checked first, so the next lines
    // prove that floatLiteral ignores the default locale. EXPECT failures do not stop the test, so
    // the saved locale is still restored at the end.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    EXPECT_EQ(QLocale().toString(1.5), QStringLiteral("1,5"));
    EXPECT_EQ(SqlDialect::floatLiteral(1.5), QStringLiteral("1.5"));
    // A seven-digit value gets no thousands grouping and no exponent.
    EXPECT_EQ(SqlDialect::floatLiteral(1234567.25), QStringLiteral("1234567.25"));
    EXPECT_EQ(SqlDialect::floatLiteral(-0.1), QStringLiteral("-0.1"));
    QLocale::setDefault(saved);
}

TEST(Dialect, PostgresQuotesBracketNamesOutsideLiteralsAndComments)
{
    const auto pg = CreateDialect(DatabaseBackend::PostgreSQL);
    // Names in brackets become lower-case names in double quotes. Brackets inside string literals,
    // line comments, block comments and an existing double-quoted name stay as they are, and a
    // doubled quote inside a literal does not end it.
    EXPECT_EQ(pg->translate(QStringLiteral("SELECT [USER], 'a[b]' FROM [LOG] -- [x]\nWHERE \"[y]\"=1")),
              QStringLiteral("SELECT \"user\", 'a[b]' FROM \"log\" -- [x]\nWHERE \"[y]\"=1"));
    EXPECT_EQ(pg->translate(QStringLiteral("SELECT 'it''s [fine]' /* [c] */ FROM [TABLE]")),
              QStringLiteral("SELECT 'it''s [fine]' /* [c] */ FROM \"table\""));
    const auto sqlServer = CreateDialect(DatabaseBackend::SqlServer);
    // SQL Server keeps the bracket syntax unchanged.
    EXPECT_EQ(sqlServer->translate(QStringLiteral("SELECT [USER] FROM [LOG]")),
              QStringLiteral("SELECT [USER] FROM [LOG]"));
}

TEST(Dialect, RowLimitsAndCatalogueTextsOfSqlServerKeepTheirShape)
{
    const auto sqlServer = CreateDialect(DatabaseBackend::SqlServer);
    // SQL Server limits rows with a TOP prefix that ends in a space, PostgreSQL with a LIMIT
    // suffix that starts with one. Each dialect gives empty text for the other form, so both can
    // go into one statement text and only one takes effect.
    EXPECT_EQ(sqlServer->topClause(5), QStringLiteral("TOP 5 "));
    EXPECT_EQ(sqlServer->limitClause(5), QString());
    EXPECT_EQ(sqlServer->databaseExistsSql(QStringLiteral("MORVASETUP")),
              QStringLiteral("SELECT * FROM master.dbo.sysdatabases WHERE name='MORVASETUP'"));
    EXPECT_EQ(sqlServer->triggerExistsSql(QStringLiteral("CARI_STDUSER_EKLE")),
              QStringLiteral("SELECT * FROM SYSOBJECTS WHERE NAME='CARI_STDUSER_EKLE'"));
    EXPECT_EQ(sqlServer->listDatabasesSql(),
              QStringLiteral("SELECT TOP 1000 name FROM sysdatabases WHERE name NOT IN "
                             "('MASTER','MODEL','MSDB','TEMPDB','PUBS','TEMPDB')"));
    const auto pg = CreateDialect(DatabaseBackend::PostgreSQL);
    EXPECT_EQ(pg->topClause(5), QString());
    EXPECT_EQ(pg->limitClause(5), QStringLiteral(" LIMIT 5"));
}

TEST(Dialect, PlainIdentifiers)
{
    struct Case { const char *name; bool plain; };
    // A plain identifier starts with an ASCII letter or underscore and goes on with ASCII letters,
    // digits or underscores. A leading digit, spaces, punctuation, quotes, a non-ASCII letter and
    // the empty name all fail.
    const Case cases[] = {{"DUZIDAVUR", true}, {"Sirket_2", true}, {"_x", true},   {"2abc", false},
                          {"a b", false},      {"a;drop", false},  {"Şirket", false}, {"", false},
                          {"x\"y", false},     {"a-b", false}};
    for (const Case &c : cases)
        EXPECT_EQ(SqlDialect::isPlainIdentifier(QString::fromUtf8(c.name)), c.plain) << c.name;
}
