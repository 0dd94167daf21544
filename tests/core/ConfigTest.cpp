/*
 * Checks the CONFIG-table settings store, read through ReadConfig and written through WriteConfig,
 * on each database backend of DbTest. Reads can be served from an in-memory cache on m_sdm, so
 * tests call ConfigCacheClear between steps whenever the next read must reach the table. The cases
 * cover first-read defaults, scoping by program and by station, quoting, failed writes, the unique
 * key, a missing table and the Users.Cfg caption log.
 */
#include "core/settings/Config.h"
#include "core/Session.h"
#include "core/db/SqlQuery.h"
#include "core/settings/HostInfo.h"
#include "core/settings/Paths.h"
#include "support/DbFixture.h"

#include <QFile>

using ConfigTest = DbTest;

TEST_P(ConfigTest, FirstDefaultWinsAndIsStoredOnce)
{
    // Reading a missing key stores the given default, so a later read with another default returns
    // the first one. The cache is cleared in between to show that the value came from the table.
    EXPECT_EQ(ReadConfig(QStringLiteral("Test"), QStringLiteral("Anahtar"), QStringLiteral("ilk")),
              QStringLiteral("ilk"));
    m_sdm->ConfigCacheClear();
    EXPECT_EQ(ReadConfig(QStringLiteral("Test"), QStringLiteral("Anahtar"), QStringLiteral("ikinci")),
              QStringLiteral("ilk"));
    // Exactly one row exists and it carries the default program name, so the default-storing read
    // inserted only once.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE SECTIONSTR = 'Test'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT PROGNAME FROM CONFIG WHERE SECTIONSTR = 'Test'")).toString(),
              QStringLiteral("DerevOzira"));
}

TEST_P(ConfigTest, EmptyStoredValueStaysEmpty)
{
    WriteConfig(QStringLiteral("Test"), QStringLiteral("Bos"), QString());
    // An empty stored value counts as a value, and the read's default is not put in its place.
    EXPECT_EQ(ReadConfig(QStringLiteral("Test"), QStringLiteral("Bos"), QStringLiteral("dolu")), QString());
}

TEST_P(ConfigTest, QuotesInSectionKeyAndValueRoundTrip)
{
    const QString section = QStringLiteral("O'Brien \"bölüm\"");
    // A key shaped like SQL comes back unchanged after a cache clear, and CONFIG still has rows,
    // so section, key and value were handled as data.
    const QString key = QStringLiteral("a';DROP TABLE CONFIG;--");
    const QString value = QStringLiteral("it's \"fine\"; really");
    ASSERT_TRUE(WriteConfig(section, key, value));
    m_sdm->ConfigCacheClear();
    EXPECT_EQ(ReadConfig(section, key, QString()), value);
    EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG")).toInt(), 0);
}

TEST_P(ConfigTest, OtherProgramsRowsAreSeparate)
{
    WriteConfig(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("bizim"));
    // The extra argument names another program; the same section and key then hold a separate row
    // for each program, and a read without it returns this program's value.
    WriteConfig(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("onlarin"), QStringLiteral("Onburo"));
    m_sdm->ConfigCacheClear();
    EXPECT_EQ(ReadConfig(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("bizim"));
    m_sdm->ConfigCacheClear();
    EXPECT_EQ(ReadConfig(QStringLiteral("S"), QStringLiteral("K"), QString(), QStringLiteral("Onburo")),
              QStringLiteral("onlarin"));
}

TEST_P(ConfigTest, CacheHidesOtherWorkstationsChangesUntilCleared)
{
    // With KeepConfigInMemory set, a change made through a second connection stays hidden behind
    // the cached value until ConfigCacheClear.
    KeepConfigInMemory = true;
    WriteConfig(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1"));
    EXPECT_EQ(ReadConfig(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("1"));
    auto other = secondConnection(QStringLiteral("other-station"));
    SqlQuery update(*other);
    ASSERT_TRUE(update.exec(QStringLiteral("UPDATE CONFIG SET VALUESTR = '0' WHERE SECTIONSTR = 'S'")));
    EXPECT_EQ(ReadConfig(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("1"));
    m_sdm->ConfigCacheClear();
    EXPECT_EQ(ReadConfig(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("0"));
    // A write drops its own entry at once.
    WriteConfig(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("2"));
    EXPECT_EQ(ReadConfig(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("2"));
}

TEST_P(ConfigTest, StationFilterIsAPrefixSoPC1AlsoListsPC10)
{
    WriteStationConfig(QStringLiteral("Printer"), QStringLiteral("Yazici"), QStringLiteral("A"));
    // If ComputerName() is PC1, these sections are PC10-Printer and XPC1-Printer beside the
    // station's own row. The filter counts two rows, so it matches sections that start with the
    // computer name, while ReadStationConfig still returns only the station's own A.
    WriteConfig(ComputerName() + QStringLiteral("0-Printer"), QStringLiteral("Yazici"), QStringLiteral("B"));
    WriteConfig(QStringLiteral("X") + ComputerName() + QStringLiteral("-Printer"), QStringLiteral("Yazici"),
                QStringLiteral("C"));
    const int rows = scalar(QStringLiteral("SELECT COUNT(*) FROM CONFIG WHERE ") + StationConfigTableFilter()
                            + QStringLiteral(" AND KEYNAME = 'Yazici'"))
                         .toInt();
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(ReadStationConfig(QStringLiteral("Printer"), QStringLiteral("Yazici"), QString()),
              QStringLiteral("A"));
}

TEST_P(ConfigTest, FailedWriteKeepsTheOldValue)
{
    WriteConfig(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("eski"));
    // The trigger fires only on INSERT of the value FAIL. The old value still read afterwards
    // shows that a refused write leaves the previous row in place.
    if (backend() == DatabaseBackend::SQLite) {
        exec(QStringLiteral("CREATE TRIGGER CONFIG_FAIL BEFORE INSERT ON CONFIG WHEN NEW.VALUESTR = 'FAIL' "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    } else {
        exec(QStringLiteral("CREATE FUNCTION config_fail() RETURNS trigger AS $$ BEGIN "
                            "IF NEW.VALUESTR = 'FAIL' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; "
                            "END $$ LANGUAGE plpgsql"));
        exec(QStringLiteral("CREATE TRIGGER CONFIG_FAIL BEFORE INSERT ON CONFIG FOR EACH ROW "
                            "EXECUTE FUNCTION config_fail()"));
    }
    EXPECT_FALSE(WriteConfig(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("FAIL")));
    // The failure returns false and is reported once through an info prompt.
    EXPECT_EQ(m_prompts.infos.size(), 1);
    EXPECT_EQ(ReadConfig(QStringLiteral("S"), QStringLiteral("K"), QString()), QStringLiteral("eski"));
}

TEST_P(ConfigTest, SecondInsertOfAKeyIsRefusedByTheUniqueKey)
{
    // The defaulted read creates the row. A raw duplicate insert from a second connection is then
    // refused and classified as PrimaryKey.
    ReadConfig(QStringLiteral("S"), QStringLiteral("Tek"), QStringLiteral("1"));
    auto other = secondConnection(QStringLiteral("other-station"));
    SqlQuery insert(*other);
    EXPECT_FALSE(insert.exec(QStringLiteral("INSERT INTO CONFIG (PROGNAME, SECTIONSTR, KEYNAME, VALUESTR) "
                                            "VALUES ('DerevOzira', 'S', 'Tek', '2')")));
    EXPECT_EQ(insert.failure().kind, SqlErrorKind::PrimaryKey);
}

TEST_P(ConfigTest, MissingTableShowsTheErrorAndGivesEmpty)
{
    exec(QStringLiteral("DROP TABLE CONFIG"));
    // Without CONFIG the read returns empty rather than the default and shows one plain message.
    EXPECT_EQ(ReadConfig(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QString());
    EXPECT_EQ(m_prompts.plains.size(), 1);
}

TEST_P(ConfigTest, UsersCfgGainsEachCaptionOnceInOrderOfFirstUse)
{
    // Captions are appended only while FormNameRecording is on, and duplicates are matched
    // case-sensitively: the repeated Üyeler is kept once, the lower-case üyeler is kept as a
    // separate entry, and the caption recorded after the flag is cleared is not written.
    FormNameRecording = true;
    for (const char *caption : {"Üyeler", "Sözleşmeler", "Üyeler", "üyeler"})
        RecordFormName(QString::fromUtf8(caption));
    FormNameRecording = false;
    RecordFormName(QStringLiteral("Kayıt dışı"));
    QFile file(ProgramFolder(QString()) + QStringLiteral("Users.Cfg"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("Üyeler\nSözleşmeler\nüyeler\n"));
}

INSTANTIATE_DB_TEST(ConfigTest);
