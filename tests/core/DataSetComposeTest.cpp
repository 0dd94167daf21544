/*
 * Exercises without a database the SQL text that the data set and its helpers build. This covers
 * composeSelect's SELECT for SQL Server and for other dialects, finding the table name from
 * command text, and turning :name parameters into positional ones. It also covers parsing ORDER BY
 * lists into OrderTerm values, and keyset conditions that fetch the rows after a given last row,
 * including Turkish sort keys on SQLite. The file ends with ALTER TABLE column types and the audit
 * rows made for an insert, a change and a delete. Expected strings are compared exactly, so their
 * spacing is part of what is checked.
 */
#include "core/Audit.h"
#include "core/dataset/DDSet.h"
#include "core/dataset/SelectComposer.h"
#include "core/db/SqlDialect.h"
#include "core/db/SqliteFunctions.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<SqlDialect> sqlServer()
{
    // Each call creates a new dialect, and the tests use the returned pointer only within the
    // expression that made it.
    return CreateDialect(DatabaseBackend::SqlServer);
}

} // namespace

TEST(DataSetCompose, SqlServerTextsKeepTheirExactShape)
{
    struct Case
    {
        const char *what;
        std::function<void(TDDSet &)> set;
        const char *sql;
    };
    const QString name31 = QStringLiteral("MISAFIR M LEFT JOIN ODA O ON 1=1"); // 32 characters
    const QString name30 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234");
    const QString name31Plain = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ12345");
    // With neither DISTINCT nor TOP there are two spaces after SELECT. Each non-blank filter gets
    // its own parentheses, filters are joined by "  AND  ", and the whole group sits in one more
    // pair. An ORDER BY clause ends with a space.
    const Case cases[] = {
        {"designer filter with a parameter",
         [](TDDSet &d) {
             d.eTableName = QStringLiteral("USERD");
             d.eFilter = QStringLiteral("KODU = :KODU");
         },
         "SELECT  * FROM [USERD] WHERE ( (KODU = :KODU) )"},
        {"three filters",
         [](TDDSet &d) {
             d.eTableName = QStringLiteral("T");
             d.eFilter = QStringLiteral("f1");
             d.eFilterUser = QStringLiteral("f2");
             d.eFilterSube = QStringLiteral("f3");
         },
         "SELECT  * FROM [T] WHERE ( (f1)  AND  (f2)  AND  (f3) )"},
        {"blank filters are ignored",
         [](TDDSet &d) {
             d.eTableName = QStringLiteral("T");
             // Filters that are whitespace-only or null count as empty, so no WHERE clause
             // appears.
             d.eFilter = QStringLiteral("   ");
             d.eFilterUser = QStringLiteral("\t");
             d.eFilterSube = QString();
         },
         "SELECT  * FROM [T]"},
        {"user filter alone",
         [](TDDSet &d) {
             d.eTableName = QStringLiteral("T");
             d.eFilter = QStringLiteral(" ");
             d.eFilterUser = QStringLiteral("ADI LIKE 'A%'");
         },
         "SELECT  * FROM [T] WHERE ( (ADI LIKE 'A%') )"},
        {"switched-off filters",
         [](TDDSet &d) {
             d.eTableName = QStringLiteral("T");
             d.eFilter = QStringLiteral("f1");
             d.eFilterUser = QStringLiteral("f2");
             d.eFilterSube = QStringLiteral("f3");
             // foNotUseFilter drops eFilter and foNotUseSubeFilter drops eFilterSube, which leaves
             // only the user filter.
             d.eFilterOptions = TDDSet::foNotUseFilter | TDDSet::foNotUseSubeFilter;
         },
         "SELECT  * FROM [T] WHERE ( (f2) )"},
        {"distinct, top, columns and order",
         [](TDDSet &d) {
             d.eTableName = QStringLiteral("CARI");
             d.eDistinct = true;
             // eTop is text and is written as "TOP 25" after DISTINCT and before the column list
             // on SQL Server.
             d.eTop = QStringLiteral("25");
             d.eColumns = QStringLiteral("KODU, ADI");
             d.eFilter = QStringLiteral("TIP = 'KASA'");
             d.eOrder = QStringLiteral("ADI DESC");
         },
         "SELECT DISTINCT TOP 25 KODU, ADI FROM [CARI] WHERE ( (TIP = 'KASA') ) ORDER BY ADI "
         "DESC "},
        {"top without columns",
         [](TDDSet &d) {
             d.eTableName = QStringLiteral("LOG");
             d.eTop = QStringLiteral("5");
         },
         "SELECT TOP 5  * FROM [LOG]"},
    };
    for (const Case &c : cases) {
        TDDSet ds;
        c.set(ds);
        EXPECT_EQ(ds.composeSelect(*sqlServer()), QString::fromUtf8(c.sql)) << c.what;
    }

    // The expectations place the limit at 30 characters. A 30-character name is bracketed, while
    // the 31-character name and the longer join text are written unbracketed.
    TDDSet join;
    join.eTableName = name31;
    EXPECT_EQ(join.composeSelect(*sqlServer()), QStringLiteral("SELECT  * FROM ") + name31);
    TDDSet plain31;
    plain31.eTableName = name31Plain;
    EXPECT_EQ(plain31.composeSelect(*sqlServer()), QStringLiteral("SELECT  * FROM ") + name31Plain);
    TDDSet plain30;
    plain30.eTableName = name30;
    EXPECT_EQ(plain30.composeSelect(*sqlServer()),
              QStringLiteral("SELECT  * FROM [") + name30 + QLatin1Char(']'));
}

TEST(DataSetCompose, OtherDialectsLimitRowsAtTheEnd)
{
    TDDSet ds;
    ds.eTableName = QStringLiteral("LOG");
    ds.eTop = QStringLiteral("5");
    ds.eOrder = QStringLiteral("LOGID DESC");
    for (const DatabaseBackend backend : {DatabaseBackend::SQLite, DatabaseBackend::PostgreSQL}) {
        // SQLite and PostgreSQL place the same eTop as LIMIT after ORDER BY, and the table name is
        // still bracketed.
        EXPECT_EQ(ds.composeSelect(*CreateDialect(backend)),
                  QStringLiteral("SELECT  * FROM [LOG] ORDER BY LOGID DESC  LIMIT 5"));
    }
}

TEST(DataSetCompose, TableNameFromCommandText)
{
    TDDSet ds;
    // With neither a table name nor command text, the result is an empty string.
    EXPECT_EQ(ds.TableNameFind(), QString());
    ds.setCommandText(QStringLiteral("select kodu from cari where x = 1"));
    // The name after FROM is returned upper-cased even when the command text is lower case.
    EXPECT_EQ(ds.TableNameFind(), QStringLiteral("CARI"));
    ds.setCommandText(QStringLiteral("SELECT * FROM MISAFIR"));
    EXPECT_EQ(ds.TableNameFind(), QStringLiteral("MISAFIR"));
    // A set eTableName takes precedence over the command text and keeps its own case.
    ds.eTableName = QStringLiteral("Oda");
    EXPECT_EQ(ds.TableNameFind(), QStringLiteral("Oda"));
}

TEST(DataSetCompose, ParametersBecomePositionalInTextOrder)
{
    struct Case
    {
        const char *sql;
        QVariantList positional;
        const char *expected;
        QVariantList binds;
    };
    // Names are matched without regard to case: :kodu in the first case takes the value stored
    // under KODU.
    QHash<QString, QVariant> named{{QStringLiteral("KODU"), QStringLiteral("A")},
                                   {QStringLiteral("ID"), 7}};
    // In the first case, :kodu, ? and :ID all become ?, and binds follow text order: the named A,
    // the positional 5, then the named 7. The second case leaves colons untouched inside single
    // quotes, double quotes, brackets, a -- comment and a :: cast. In the third case, a block
    // comment and a time literal are also skipped, and an unknown name still becomes ? bound to a
    // null QVariant.
    const Case cases[] = {
        {"SELECT * FROM T WHERE KODU = :kodu AND X = ? AND ID = :ID",
         {5},
         "SELECT * FROM T WHERE KODU = ? AND X = ? AND ID = ?",
         {QStringLiteral("A"), 5, 7}},
        {"SELECT ':KODU', \"a:b\", [c:d] FROM T -- :KODU\nWHERE A::int = 1",
         {},
         "SELECT ':KODU', \"a:b\", [c:d] FROM T -- :KODU\nWHERE A::int = 1",
         {}},
        {"SELECT '12:30' /* :ID */ FROM T WHERE B = :MISSING",
         {},
         "SELECT '12:30' /* :ID */ FROM T WHERE B = ?",
         {QVariant()}},
    };
    for (const Case &c : cases) {
        const BoundText bound = BindParameters(QString::fromUtf8(c.sql), c.positional, named);
        EXPECT_EQ(bound.sql, QString::fromUtf8(c.expected)) << c.sql;
        EXPECT_EQ(bound.binds, c.binds) << c.sql;
    }
}

TEST(DataSetCompose, OrderListsThatPageByKeyset)
{
    // Column names are upper-cased and their brackets removed. ASC and DESC are matched without
    // regard to case, and spaces around commas are allowed.
    const auto parsed = ParseOrderList(QStringLiteral("adi, [USER] DESC ,  Soyadi asc"));
    ASSERT_TRUE(parsed.has_value());
    ASSERT_EQ(parsed->size(), 3);
    EXPECT_EQ(parsed->at(0).column, QStringLiteral("ADI"));
    EXPECT_TRUE(parsed->at(1).descending);
    EXPECT_EQ(parsed->at(1).column, QStringLiteral("USER"));
    EXPECT_FALSE(parsed->at(2).descending);
    // OrderByText brackets each column and writes DESC for descending terms only, never ASC.
    EXPECT_EQ(OrderByText(*CreateDialect(DatabaseBackend::SQLite), *parsed),
              QStringLiteral("[ADI], [USER] DESC, [SOYADI]"));
    // Anything other than a plain column with an optional direction is refused as a whole. That
    // covers a function, a position, COLLATE, NULLS and an empty item.
    for (const char *order : {"UPPER(ADI)", "1", "ADI COLLATE TR", "ADI DESC NULLS LAST", "A,,B"})
        EXPECT_FALSE(ParseOrderList(QString::fromLatin1(order)).has_value()) << order;
    // An empty order gives an empty list, not a failure.
    EXPECT_TRUE(ParseOrderList(QString())->isEmpty());
}

TEST(DataSetCompose, KeysetConditionFollowsEachDialectsNullOrder)
{
    // ID is the last term, and the expected conditions only ever compare it with >, never with >=.
    const QList<OrderTerm> terms{{QStringLiteral("ADI"), false},
                                 {QStringLiteral("ID"), false, true}};
    struct Case
    {
        DatabaseBackend backend;
        QVariantList last;
        const char *condition;
        int binds;
    };
    // SQLite puts NULL first in ascending order. After the last ADI 'A' come larger values, or
    // equal values with a larger ID, and each ? carries its own bind (4 in the first case). When
    // the last ADI is null on SQLite, every non-null ADI follows, so only ID's 3 is bound.
    // PostgreSQL puts NULL last, so null ADIs still follow 'A'. After a null ADI, only null-ADI
    // rows with a larger ID follow.
    const Case cases[] = {
        {DatabaseBackend::SQLite,
         {QStringLiteral("A"), 3},
         "[ADI] >= ? AND ([ADI] > ? OR ([ADI] = ? AND [ID] > ?))",
         4},
        {DatabaseBackend::SQLite,
         {QVariant(), 3},
         "[ADI] IS NOT NULL OR ([ADI] IS NULL AND [ID] > ?)",
         1},
        {DatabaseBackend::PostgreSQL,
         {QStringLiteral("A"), 3},
         "([ADI] > ? OR [ADI] IS NULL) OR ([ADI] = ? AND [ID] > ?)",
         3},
        {DatabaseBackend::PostgreSQL, {QVariant(), 3}, "([ADI] IS NULL AND [ID] > ?)", 1},
    };
    for (const Case &c : cases) {
        QVariantList binds;
        EXPECT_EQ(KeysetCondition(*CreateDialect(c.backend), terms, c.last, &binds),
                  QString::fromLatin1(c.condition));
        EXPECT_EQ(binds.size(), c.binds);
    }
    QVariantList binds;
    const QList<OrderTerm> descending{{QStringLiteral("ADI"), true},
                                      {QStringLiteral("ID"), false, true}};
    // PostgreSQL puts NULL first for a descending column. After 'B', only smaller values, or an
    // equal value with a larger ID, follow, so no IS NULL branch is needed.
    EXPECT_EQ(KeysetCondition(*CreateDialect(DatabaseBackend::PostgreSQL), descending,
                              {QStringLiteral("B"), 1}, &binds),
              QStringLiteral("[ADI] <= ? AND ([ADI] < ? OR ([ADI] = ? AND [ID] > ?))"));
    EXPECT_EQ(binds.first(), QStringLiteral("B"));
}

// SQLite files keep no collation: text terms sort by the Turkish sort key, then by the text,
// and the next block continues after the last row in that same order.
TEST(DataSetCompose, TurkishTermsSortBySqlitesSortKey)
{
    // Only SOYAD has the fourth member set, and only SOYAD is wrapped in the sort key in the
    // expectations below.
    const QList<OrderTerm> terms{{QStringLiteral("SOYAD"), false, false, true},
                                 {QStringLiteral("MID"), false, true}};
    const auto sqlite = CreateDialect(DatabaseBackend::SQLite);
    const QString key = TurkishSortKeySql(QStringLiteral("[SOYAD]"));
    const QString keyOfValue = TurkishSortKeySql(QStringLiteral("?"));
    // On SQLite a text term sorts by its key first and then by the raw text, which breaks ties
    // between texts with equal keys. PostgreSQL gets the plain columns.
    EXPECT_EQ(OrderByText(*sqlite, terms), key + QStringLiteral(", [SOYAD], [MID]"));
    EXPECT_EQ(OrderByText(*CreateDialect(DatabaseBackend::PostgreSQL), terms),
              QStringLiteral("[SOYAD], [MID]"));

    QVariantList binds;
    // Each ? needs its own bind. That gives four sort-key comparisons plus [SOYAD] > ? and [SOYAD]
    // = ?, so 'Şahin' is bound six times, followed by 7 for MID.
    EXPECT_EQ(KeysetCondition(*sqlite, terms, {QStringLiteral("Şahin"), 7}, &binds),
              key + " >= " + keyOfValue + " AND (" + key + " > " + keyOfValue + " OR (" + key
                  + " = " + keyOfValue + " AND [SOYAD] > ?) OR (" + key + " = " + keyOfValue
                  + " AND [SOYAD] = ? AND [MID] > ?))");
    const QVariant name = QStringLiteral("Şahin");
    EXPECT_EQ(binds, (QVariantList{name, name, name, name, name, name, 7}));

    const QStringList text{QStringLiteral("SOYAD")};
    // A listed text column is found without regard to case and preceded by its sort key with the
    // same direction. Its name is upper-cased and bracketed.
    EXPECT_EQ(TurkishOrderList(*sqlite, QStringLiteral("soyad DESC, MID"), text),
              key + QStringLiteral(" DESC, [SOYAD] DESC, [MID]"));
    // Some orders are returned as given: one without a listed text column, an expression, and an
    // empty order. PostgreSQL also gets its order back unchanged.
    for (const char *order : {"MID", "UPPER(SOYAD)", ""})
        EXPECT_EQ(TurkishOrderList(*sqlite, QString::fromLatin1(order), text),
                  QString::fromLatin1(order));
    EXPECT_EQ(TurkishOrderList(*CreateDialect(DatabaseBackend::PostgreSQL), QStringLiteral("SOYAD"),
                               text),
              QStringLiteral("SOYAD"));
}

TEST(DataSetCompose, AlterTableColumnTypesOnSqlServer)
{
    struct Case
    {
        FieldKind kind;
        int size;
        const char *type;
    };
    // AutoInc yields an empty type text, and only String takes the size.
    const Case cases[] = {{FieldKind::String, 30, "NVarChar (30)"},
                          {FieldKind::Memo, 0, "NText"},
                          {FieldKind::Blob, 0, "IMAGE"},
                          {FieldKind::SmallInt, 0, "SMALLINT"},
                          {FieldKind::AutoInc, 0, ""},
                          {FieldKind::Integer, 0, "INTEGER"},
                          {FieldKind::Float, 0, "FLOAT"},
                          {FieldKind::DateTime, 0, "DATETIME"},
                          {FieldKind::Boolean, 0, "BIT"}};
    for (const Case &c : cases)
        EXPECT_EQ(AlterColumnType(*sqlServer(), c.kind, c.size), QString::fromLatin1(c.type));
}

TEST(AuditRows, TextsOfInsertChangeAndDelete)
{
    // Each AuditField is given as name, kind, old value (left empty here) and new value.
    const QList<AuditField> inserted{
        {QStringLiteral("CARIID"), FieldKind::Integer, {}, 12},
        {QStringLiteral("ADI"), FieldKind::String, {}, QStringLiteral("O'Brien \"Kara\"")},
        {QStringLiteral("SIFRESI"), FieldKind::String, {}, QStringLiteral("gizli")},
        {QStringLiteral("TUTAR"), FieldKind::Float, {}, 1.5},
        {QStringLiteral("NOTLAR"), FieldKind::Memo, {}, QStringLiteral("uzun")},
    };
    // For an insert (false), the record number is the first field's value, 12, and the change text
    // is just "BP : ". The content shows each name padded to 12 characters, then ": ", then the
    // value, with \r after each line. Single and double quotes become spaces, and the Float is
    // written with a comma decimal. SIFRESI and the Memo NOTLAR are left out.
    const auto insert = PostAuditRow(inserted, false);
    ASSERT_TRUE(insert.has_value());
    EXPECT_EQ(insert->operation, QStringLiteral("EKLE"));
    EXPECT_EQ(insert->recordNo, QStringLiteral("12"));
    EXPECT_EQ(insert->change, QStringLiteral("BP : "));
    EXPECT_EQ(insert->content, QStringLiteral("CARIID      : 12\rADI         : O Brien  Kara \r"
                                              "TUTAR       : 1,5\r"));

    QList<AuditField> unchanged = inserted;
    for (AuditField &f : unchanged)
        f.oldValue = f.newValue;
    // When every old value equals its new value, a change produces no audit row at all.
    EXPECT_FALSE(PostAuditRow(unchanged, true).has_value());

    QList<AuditField> changed = unchanged;
    changed[1].newValue = QStringLiteral("Ali");
    changed[2].newValue = QStringLiteral("yeni");
    const auto change = PostAuditRow(changed, true);
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->operation, QStringLiteral("YENILE"));
    // Each changed field that is shown appears as NAME:old->new / . Its content line shows the old
    // value, a tab, --> and the new value. SIFRESI also changed but appears in neither text.
    EXPECT_EQ(change->change, QStringLiteral("BP : ADI:O Brien  Kara ->Ali / "));
    EXPECT_TRUE(
        change->content.contains(QStringLiteral("ADI         : O Brien  Kara \t--> Ali\r")));
    EXPECT_FALSE(change->content.contains(QStringLiteral("SIFRESI")));
    EXPECT_FALSE(change->content.contains(QStringLiteral("gizli")));

    QList<AuditField> passwordOnly = unchanged;
    passwordOnly[2].newValue = QStringLiteral("yeni");
    const auto password = PostAuditRow(passwordOnly, true);
    ASSERT_TRUE(password.has_value());
    // A change to SIFRESI alone still yields a row, but its change text stays "BP : ".
    EXPECT_EQ(password->change, QStringLiteral("BP : "));

    QList<AuditField> longChange = unchanged;
    longChange[1].newValue = QString(200, QLatin1Char('x'));
    // "BP : ADI:" followed by 200 x's is far longer than 100 characters, so the change text is cut
    // to 100.
    EXPECT_EQ(PostAuditRow(longChange, true)->change.size(), 100);

    const AuditRow removed = DeleteAuditRow(inserted);
    EXPECT_EQ(removed.operation, QStringLiteral("SIL"));
    EXPECT_EQ(removed.change, QStringLiteral("BD"));
    // The delete row keeps the double quotes but still turns the single quote into a space. It
    // includes the Memo NOTLAR and still omits SIFRESI.
    EXPECT_EQ(removed.content, QStringLiteral("CARIID      : 12\rADI         : O Brien \"Kara\"\r"
                                              "TUTAR       : 1,5\rNOTLAR      : uzun\r"));
}
