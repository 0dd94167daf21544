/*
 * Tests the Turkish sort order three ways and checks that they agree: the program's sort key, its
 * SQL form evaluated by SQLite, and the TR collation. It then checks the start-up rebuild of an
 * SQLite company file whose text columns were declared with COLLATE TR. The helpers supply a fixed
 * list of names, read one result column and open an SQLite database on a given file.
 */
#include "core/db/SqlQuery.h"
#include "core/db/SqliteFunctions.h"
#include "core/db/VorlindDB.h"
#include "core/schema/TurkishOrderSchema.h"
#include "core/settings/DataFiles.h"
#include "support/StockSqlite.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>

namespace {

const QStringList &names()
{
    // The names mix case, dotted and dotless i, letters with cedilla, breve and diaeresis, and a
    // circumflex, so each Turkish rule is exercised.
    static const QStringList list{
        QStringLiteral("Zeki"),   QStringLiteral("çınar"), QStringLiteral("Cemal"),
        QStringLiteral("Çiçek"),  QStringLiteral("Irmak"), QStringLiteral("ılgaz"),
        QStringLiteral("İpek"),   QStringLiteral("ilker"), QStringLiteral("Ömer"),
        QStringLiteral("ozan"),   QStringLiteral("Şule"),  QStringLiteral("Sinan"),
        QStringLiteral("Üzeyir"), QStringLiteral("Uğur"),  QStringLiteral("ugur"),
        QStringLiteral("Kâzım"),  QStringLiteral("Kuzey"), QStringLiteral("Güler"),
        QStringLiteral("Ğ"),      QStringLiteral("Harun"), QStringLiteral("Ali"),
        QStringLiteral("ali")};
    return list;
}

QStringList column(SqlQuery &query)
{
    QStringList values;
    // Collects the first column of every remaining row in order.
    while (query.next())
        values.append(query.value(0).toString());
    return values;
}

std::unique_ptr<TVorlindDB> openSqlite(const QString &name, const QString &file)
{
    auto db = std::make_unique<TVorlindDB>(name);
    // Only the backend and the file path are set; the other connection parameters stay empty.
    db->setParams({DatabaseBackend::SQLite, {}, {}, {}, file});
    return db;
}

} // namespace

TEST(TurkishOrder, TheSortKeyPlacesTurkishLettersAfterTheirLatinNeighbours)
{
    QStringList sorted = names();
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        const QByteArray ka = TurkishSortKey(a).toUtf8();
        const QByteArray kb = TurkishSortKey(b).toUtf8();
        // The order compares the UTF-8 bytes of the keys, and equal keys fall back to the names'
        // own bytes. So "Ali" comes before "ali", because uppercase bytes are lower.
        return ka != kb ? ka < kb : a.toUtf8() < b.toUtf8();
    });
    // Each Turkish letter follows its Latin neighbour: "ozan" before "Ömer", and "ugur" before
    // "Uğur". Dotless ı comes before i, so "ılgaz" and "Irmak" precede "ilker" and "İpek". The
    // circumflex is ignored, so "Kâzım" comes before "Kuzey".
    const QStringList expected{
        QStringLiteral("Ali"),   QStringLiteral("ali"),   QStringLiteral("Cemal"),
        QStringLiteral("çınar"), QStringLiteral("Çiçek"), QStringLiteral("Güler"),
        QStringLiteral("Ğ"),     QStringLiteral("Harun"), QStringLiteral("ılgaz"),
        QStringLiteral("Irmak"), QStringLiteral("ilker"), QStringLiteral("İpek"),
        QStringLiteral("Kâzım"), QStringLiteral("Kuzey"), QStringLiteral("ozan"),
        QStringLiteral("Ömer"),  QStringLiteral("Sinan"), QStringLiteral("Şule"),
        QStringLiteral("ugur"),  QStringLiteral("Uğur"),  QStringLiteral("Üzeyir"),
        QStringLiteral("Zeki")};
    EXPECT_EQ(sorted, expected);
}

// The key the program computes, the key SQLite computes from built-in functions, and the
// collation TR all give one order.
TEST(TurkishOrder, SqlKeyCollationAndProgramAgree)
{
    QTemporaryDir folder;
    auto db = openSqlite(QStringLiteral("turkish-order"), folder.filePath(QStringLiteral("t.db")));
    SqlQuery query(*db);
    ASSERT_TRUE(query.exec(QStringLiteral("CREATE TABLE ADLAR (AD VARCHAR(30))")))
        << query.failure().text.toStdString();
    for (const QString &name : names()) {
        ASSERT_TRUE(query.exec(QStringLiteral("INSERT INTO ADLAR VALUES (?)"), {name}));
        // The SQL form of the key, applied to a bound parameter, must give exactly the key the
        // program computes for each name.
        ASSERT_TRUE(
            query.exec(QStringLiteral("SELECT ") + TurkishSortKeySql(QStringLiteral("?")), {name})
            && query.next());
        EXPECT_EQ(query.value(0).toString(), TurkishSortKey(name)) << name.toStdString();
    }
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT AD FROM ADLAR ORDER BY AD COLLATE TR")));
    const QStringList collated = column(query);
    // Ordering by the SQL key with AD as tie-breaker must give the same list as the TR collation.
    ASSERT_TRUE(query.exec(QStringLiteral("SELECT AD FROM ADLAR ORDER BY ")
                           + TurkishSortKeySql(QStringLiteral("AD")) + QStringLiteral(", AD")));
    EXPECT_EQ(column(query), collated);
    EXPECT_EQ(collated.first(), QStringLiteral("Ali"));
    EXPECT_EQ(collated.last(), QStringLiteral("Zeki"));
}

// A company file made before the program kept its Turkish order to itself: every text column
// says COLLATE TR. At start it is rebuilt without it, keeping rows, keys, counters, indexes,
// triggers and views, and the stock tool then checks and reads it.
TEST(TurkishOrder, AnOldCompanyFileLosesTheCollationAndKeepsEverythingElse)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("eski.db"));
    QFile script(ShippedDataFolder() + QStringLiteral("/DB/dbscript.sqlite.sql"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly | QIODevice::Text));
    QString old = QString::fromUtf8(script.readAll());
    // Appends " COLLATE TR" after every CHAR(n), VARCHAR(n) and TEXT type of the shipped schema,
    // which reproduces the old file layout.
    old.replace(QRegularExpression(QStringLiteral("\\b((?:VAR)?CHAR\\(\\d+\\)|TEXT\\b)")),
                QStringLiteral("\\1 COLLATE TR"));
    // Shows the rewrite actually hit, so the rest of the test is not run against an unchanged
    // schema.
    ASSERT_TRUE(old.contains(QStringLiteral("VARCHAR(30) COLLATE TR")));
    // Removing the GO lines lets ExecBatch run the whole script as one batch.
    old.replace(QStringLiteral("\nGO\n"), QStringLiteral("\n"));

    auto db = openSqlite(QStringLiteral("old-file"), file);
    SqlFailure failure;
    ASSERT_TRUE(ExecBatch(*db, old, &failure)) << failure.text.toStdString();
    SqlQuery query(*db);
    auto exec = [&](const QString &sql, const QVariantList &binds = {}) {
        EXPECT_TRUE(query.exec(sql, binds)) << query.failure().text.toStdString() << "\n"
                                            << sql.toStdString();
    };
    auto value = [&](const QString &sql) {
        exec(sql);
        return query.next() ? query.value(0) : QVariant();
    };
    exec(QStringLiteral("INSERT INTO MISAFIR (MID, AD, SOYAD, DEREVOZIRA) VALUES (1, 'Ayşe', "
                        "'Şahin', 1), (2, 'Can', 'Çelik', 1)"));
    exec(QStringLiteral("INSERT INTO FATURA (FATID, CARIID) VALUES (7, 1)"));
    exec(QStringLiteral("INSERT INTO FATISL (FATISLID, FATID, ADET) VALUES (3, 7, 1)"));
    exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) VALUES "
                        "('P', 'S', 'K1', '1'), ('P', 'S', 'K2', '2')"));
    // Deleting K2 leaves the AUTOINCREMENT counter above the highest remaining CONFIGID. The next
    // id then proves the counter itself survived and was not recomputed from the rows.
    exec(QStringLiteral("DELETE FROM CONFIG WHERE KEYNAME = 'K2'"));
    exec(QStringLiteral("INSERT INTO CARI (CARIID, KODU, TIP, UNVANI) VALUES (9, 'K9', 'CARI', "
                        "'Öz Ticaret')"));
    const int counter = value(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = "
                                             "'CONFIG'"))
                            .toInt();
    // The object count before the rebuild is compared afterwards, so no table, index, trigger or
    // view may be lost.
    const int objects = value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt();
    // Finishing the query leaves no statement open on the database while its tables are rebuilt.
    query.finish();

    QString error;
    ASSERT_TRUE(RemoveSqliteCollations(*db, &error)) << error.toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE sql LIKE "
                                   "'%COLLATE TR%'"))
                  .toInt(),
              0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt(), objects);
    EXPECT_EQ(value(QStringLiteral("SELECT SOYAD FROM MISAFIR WHERE MID = 1")).toString(),
              QStringLiteral("Şahin"));
    EXPECT_EQ(value(QStringLiteral("SELECT UNVANI FROM CARI WHERE CARIID = 9")).toString(),
              QStringLiteral("Öz Ticaret"));
    // The counter goes on, the foreign keys hold, the view's triggers write through.
    exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME) VALUES ('P', 'S', "
                        "'K3')"));
    EXPECT_EQ(value(QStringLiteral("SELECT CONFIGID FROM CONFIG WHERE KEYNAME = 'K3'")).toInt(),
              counter + 1);
    EXPECT_FALSE(query.exec(QStringLiteral("INSERT INTO FATISL (FATISLID, FATID) VALUES (4, 99)")));
    // A row pointing at a missing FATURA must fail as a foreign key error, so the constraint still
    // holds after the rebuild.
    EXPECT_EQ(query.failure().kind, SqlErrorKind::ForeignKey);
    exec(QStringLiteral("UPDATE CARI SET UNVANI = 'Yeni' WHERE CARIID = 9"));
    EXPECT_EQ(value(QStringLiteral("SELECT UNVANI FROM KPM_CARI WHERE CARIID = 9")).toString(),
              QStringLiteral("Yeni"));
    // A second start finds nothing to do.
    query.finish();
    EXPECT_TRUE(RemoveSqliteCollations(*db, &error)) << error.toStdString();
    db->close();

    // The helper's assertions cannot end this test, so a fatal failure is checked before going on.
    ExpectStockToolFindsTheFileIntact(file);
    if (HasFatalFailure())
        return;
    // Text comparison, ORDER BY on a text column and reading a view would fail in a stock sqlite
    // if any collation it does not know remained.
    const StockSqliteRun read = RunStockSqlite(
        file, QStringLiteral("SELECT SOYAD FROM MISAFIR WHERE SOYAD > 'A' ORDER BY SOYAD;"
                             "SELECT COUNT(*) FROM QFO_RESDAYSIO; SELECT KODU FROM CARI;"));
    EXPECT_EQ(read.exitCode, 0) << read.output.toStdString();
    EXPECT_FALSE(read.output.contains(QStringLiteral("collation"))) << read.output.toStdString();
}
