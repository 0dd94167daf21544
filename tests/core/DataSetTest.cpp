/*
 * Exercises the TDDSet data set in three suites of parameterised tests that share the DataSetTest
 * fixture: reading (opening, navigation, typed field access, block fetching, calculated fields,
 * master/detail), writing (numbering from the SAYACLAR counter, event order, zero defaults, key
 * violations, counter repair, schema changes) and auditing (LOG rows for real changes). Each test
 * builds its tables through fixture helpers such as createCariTable and createListTable. It then
 * drives a TDDSet through open, insert/edit/post and close, and checks the outcome both through
 * the data set and directly with exec, scalar and count on the same connection. Prompts shown to
 * the user are captured in m_prompts, so a test can queue answers and inspect the messages.
 * INSTANTIATE_DB_TEST at the end instantiates all three suites.
 */
#include "DataSetFixture.h"

#include "core/dataset/OpenSQL.h"
#include "core/dataset/TableCatalogue.h"
#include "core/db/Statements.h"

using DataSetReadTest = DataSetTest;
using DataSetWriteTest = DataSetTest;
using DataSetAuditTest = DataSetTest;

// Covers the plain read path: a table name plus an order opens in Browse state, field names are
// looked up regardless of case ("adi", "CariId"), and each typed accessor converts the stored
// value.
TEST_P(DataSetReadTest, OpensNavigatesAndReadsTypedFieldsByName)
{
    createCariTable();
    // The date is passed as a bound value rather than written into the SQL text. The second row
    // leaves TUTAR and TARIH null.
    exec(QStringLiteral("INSERT INTO DSKART (CARIID, ADI, TUTAR, TARIH) VALUES (1, 'Ali', 2.5, ?)"),
         {QDateTime(QDate(2011, 3, 25), QTime(14, 3, 22))});
    exec(QStringLiteral("INSERT INTO DSKART (CARIID, ADI) VALUES (2, 'Veli')"));
    TDDSet ds;
    // The object name is the prefix of the data set's error messages, as the missing-field check
    // at the end expects ("tCari: ...").
    ds.setObjectName(QStringLiteral("tCari"));
    ds.eTableName = QStringLiteral("DSKART");
    ds.eOrder = QStringLiteral("CARIID");
    // Streaming lastError().text makes a failed open report the database's reason in the test
    // output.
    ASSERT_TRUE(ds.open()) << ds.lastError().text.toStdString();
    EXPECT_EQ(ds.state(), TDDSet::State::Browse);
    EXPECT_EQ(ds.field(0)->name(), QStringLiteral("CARIID"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("adi"))->asString(), QStringLiteral("Ali"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("CariId"))->asInteger(), 1);
    EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("TUTAR"))->asFloat(), 2.5);
    // The float reads back as text with a decimal comma, so asString formats by a comma-decimal
    // convention rather than C locale; 2.5 becomes "2,5".
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TUTAR"))->asString(), QStringLiteral("2,5"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("TARIH"))->asDateTime(),
              QDateTime(QDate(2011, 3, 25), QTime(14, 3, 22)));
    // Straight after open the cursor sits on the first row, so bof is already true while eof is
    // false.
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());

    QStringList names;
    // The first/eof/next loop is the idiom used throughout: eof turns true once next is called on
    // the last row.
    for (ds.first(); !ds.eof(); ds.next())
        names.append(ds.value(QStringLiteral("ADI")).toString());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Ali"), QStringLiteral("Veli")}));
    EXPECT_EQ(ds.recordCount(), 2);
    // After the loop the cursor is still on the last row (Veli). One prior lands on CARIID 1, and
    // a second prior fails and sets bof instead of moving.
    EXPECT_TRUE(ds.prior());
    EXPECT_EQ(ds.value(QStringLiteral("CARIID")).toInt(), 1);
    EXPECT_FALSE(ds.prior());
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.last());
    // locate searches by column and value, moves the cursor to the match and reports its row as
    // zero-based, so Ali is row 0.
    EXPECT_TRUE(ds.locate(QStringLiteral("ADI"), QStringLiteral("Ali")));
    EXPECT_EQ(ds.currentRow(), 0);

    // A field that does not exist is a clear error and leaves the data set as it was.
    try {
        // fieldByName throws on an unknown name, while findField below returns nullptr for the
        // same name. Neither one closes the data set or moves its cursor.
        ds.fieldByName(QStringLiteral("YOK"));
        ADD_FAILURE() << "no error for a missing field";
    } catch (const EException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("tCari: Alan bulunamadı: YOK"));
    }
    EXPECT_EQ(ds.findField(QStringLiteral("YOK")), nullptr);
    EXPECT_TRUE(ds.isActive());
    EXPECT_EQ(ds.value(QStringLiteral("ADI")).toString(), QStringLiteral("Ali"));
}

TEST_P(DataSetReadTest, CatalogueFindsNamesWithTheLetterI)
{
    // Turkish case rules would fold "I" to a dotless "ı"; catalogue names fold as SQL does.
    exec(QStringLiteral("CREATE TABLE MISAFIR_IZIN (MISAFIRID %1 NOT NULL PRIMARY KEY, IZIN %2)")
             .arg(type(ColumnType::Integer), type(ColumnType::Text, 10)));
    // tableExistsSql and columnExistsSql yield queries whose scalar result is a valid value only
    // when the object is found. Both names here contain the letter I, which the comment above
    // explains.
    EXPECT_TRUE(scalar(dialect().tableExistsSql(QStringLiteral("MISAFIR_IZIN"))).isValid());
    EXPECT_TRUE(
        scalar(dialect().columnExistsSql(QStringLiteral("MISAFIR_IZIN"), QStringLiteral("IZIN")))
            .isValid());
    // ReadTableInfo lists columns in table order and the primary key columns. identity stays empty
    // because neither column is an identity column.
    const TableInfo info = ReadTableInfo(*m_sdm->DB, QStringLiteral("MISAFIR_IZIN"));
    EXPECT_EQ(info.columns, (QStringList{QStringLiteral("MISAFIRID"), QStringLiteral("IZIN")}));
    EXPECT_EQ(info.primaryKey, QStringList{QStringLiteral("MISAFIRID")});
    EXPECT_TRUE(info.identity.isEmpty());
}

// Fixed command text set with setCommandText takes the place of the text composed from eTableName.
// CONFIG is ignored while it is set.
TEST_P(DataSetReadTest, FixedCommandTextWithBoundValuesWinsOverComposition)
{
    createCariTable();
    exec(QStringLiteral("INSERT INTO DSKART (CARIID, ADI) VALUES (1, 'Ali'), (2, 'Veli')"));
    TDDSet ds;
    ds.eTableName = QStringLiteral("CONFIG");
    // The positional value 2 fills the ?, and :AD is filled by setParam. The lowercase "ad" still
    // binds, so parameter names match regardless of case.
    ds.setCommandText(QStringLiteral("SELECT ADI FROM DSKART WHERE CARIID = ? OR ADI = :AD"), {2});
    // The quote-and-semicolon text is only a value: it matches no ADI, so just the CARIID = 2 row
    // (Veli) comes back, and DSKART still has both rows at the end.
    ds.setParam(QStringLiteral("ad"), QStringLiteral("yok'; DROP TABLE DSKART; --"));
    ASSERT_TRUE(ds.open()) << ds.lastError().text.toStdString();
    EXPECT_EQ(ds.fieldCount(), 1);
    EXPECT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.value(QStringLiteral("ADI")).toString(), QStringLiteral("Veli"));
    ds.close();
    // The text lived while the data set was open: now the properties compose again.
    EXPECT_TRUE(ds.commandText().isEmpty());
    ASSERT_TRUE(ds.open());
    // VALUESTR is a CONFIG column, which shows the reopened data set read the other table.
    EXPECT_TRUE(ds.findField(QStringLiteral("VALUESTR")) != nullptr);
    EXPECT_EQ(count(QStringLiteral("DSKART")), 2);
}

// With eNotClrCT set, the SQL composed at the first open is kept across close, so later property
// changes are ignored until the flag is cleared.
TEST_P(DataSetReadTest, KeptCommandTextIsNotComposedAgain)
{
    createCariTable();
    exec(QStringLiteral("INSERT INTO DSKART (CARIID, ADI) VALUES (1, 'Ali'), (2, 'Veli')"));
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ds.eFilter = QStringLiteral("CARIID = 1");
    ds.eNotClrCT = true;
    ASSERT_TRUE(ds.open());
    // This filter change is not seen by the reopen or by CloseOpen while eNotClrCT is true. Both
    // still return Ali (CARIID = 1).
    ds.eFilter = QStringLiteral("CARIID = 2");
    ds.close();
    ASSERT_TRUE(ds.open());
    EXPECT_EQ(ds.value(QStringLiteral("ADI")).toString(), QStringLiteral("Ali"));
    ASSERT_TRUE(ds.CloseOpen());
    EXPECT_EQ(ds.value(QStringLiteral("ADI")).toString(), QStringLiteral("Ali"));

    ds.eNotClrCT = false;
    // With the flag cleared, CloseOpen composes again from the current eFilter, so Veli is read
    // and the new text contains "CARIID = 2".
    ASSERT_TRUE(ds.CloseOpen());
    EXPECT_EQ(ds.value(QStringLiteral("ADI")).toString(), QStringLiteral("Veli"));
    EXPECT_TRUE(ds.commandText().contains(QStringLiteral("CARIID = 2")));
}

// A failed open leaves the data set inactive with a classified error. The same object can then be
// corrected and opened again.
TEST_P(DataSetReadTest, BadTablesFiltersAndLimitsFailClearlyAndStayUsable)
{
    createCariTable();
    TDDSet ds;
    ds.eTableName = QStringLiteral("YOK_BOYLE_TABLO");
    EXPECT_FALSE(ds.open());
    // A missing table and a missing filter column are both reported as
    // SqlErrorKind::MissingObject, with text beginning with the fixed message.
    EXPECT_EQ(ds.lastError().kind, SqlErrorKind::MissingObject);
    EXPECT_TRUE(ds.lastError().text.startsWith(QStringLiteral("Tablo ya da alan bulunamadı.")));
    EXPECT_FALSE(ds.isActive());

    ds.eTableName = QStringLiteral("DSKART");
    ds.eFilter = QStringLiteral("YOKALAN = 1");
    EXPECT_FALSE(ds.open());
    EXPECT_EQ(ds.lastError().kind, SqlErrorKind::MissingObject);

    ds.eFilter.clear();
    // eTop must be a plain row count. Text with a statement after it makes open fail, with an
    // error text that names the eTop property.
    ds.eTop = QStringLiteral("5; DELETE FROM DSKART");
    EXPECT_FALSE(ds.open());
    EXPECT_TRUE(ds.lastError().text.contains(QStringLiteral("eTop")));

    ds.eTop = QStringLiteral("5");
    // With a valid limit on the empty table, open succeeds, and isEmpty and eof are both true.
    ASSERT_TRUE(ds.open()) << ds.lastError().text.toStdString();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.eof());
}

// Reads LISTE in blocks of 7 rows under several orders and compares each result with a single
// reference query over the whole table.
TEST_P(DataSetReadTest, ListsAreReadInBlocksInEveryOrder)
{
    createListTable(230);
    struct Case
    {
        const char *order;
        const char *reference;
    };
    // The reference reads the whole table at once; the data set reads blocks of 7 rows.
    const Case cases[] = {
        {"", "ID"},
        {"ADI", "ADI, ID"},
        {"ADI DESC", "ADI DESC, ID"},
        {"GRUP DESC, ADI", "GRUP DESC, ADI, ID"},
        {"[ADI] ASC, ID DESC", "ADI, ID DESC"},
    };
    for (const Case &c : cases) {
        SqlQuery reference(*m_sdm->DB);
        ASSERT_TRUE(reference.exec(QStringLiteral("SELECT ID FROM LISTE ORDER BY ")
                                   + QString::fromLatin1(c.reference)));
        QList<int> expected;
        while (reference.next())
            expected.append(reference.value(0).toInt());

        TDDSet ds;
        ds.eTableName = QStringLiteral("LISTE");
        ds.eOrder = QString::fromLatin1(c.order);
        // firstBlockRows sets how many rows open loads and maxBlockRows sets the size of later
        // blocks. Right after open exactly 7 rows are loaded and more remain.
        ds.firstBlockRows = 7;
        ds.maxBlockRows = 7;
        ASSERT_TRUE(ds.open()) << ds.lastError().text.toStdString();
        EXPECT_EQ(ds.loadedRowCount(), 7) << c.order;
        EXPECT_TRUE(ds.canFetchMore());
        QList<int> read;
        // next reads further blocks as the cursor reaches the end of the loaded rows. After the
        // last row canFetchMore is false.
        for (ds.first(); !ds.eof(); ds.next())
            read.append(ds.value(QStringLiteral("ID")).toInt());
        EXPECT_EQ(read, expected) << c.order;
        EXPECT_FALSE(ds.canFetchMore());
    }

    // Expressions in the order, and a row limit, are still honoured.
    TDDSet limited;
    limited.eTableName = QStringLiteral("LISTE");
    // An expression is accepted as an order item. GRUP ranges 0 to 4 in LISTE, so the first row
    // under GRUP * 2 DESC has GRUP 4.
    limited.eOrder = QStringLiteral("GRUP * 2 DESC");
    limited.eTop = QStringLiteral("12");
    limited.firstBlockRows = 5;
    ASSERT_TRUE(limited.open()) << limited.lastError().text.toStdString();
    EXPECT_EQ(limited.recordCount(), 12);
    EXPECT_EQ(limited.value(QStringLiteral("GRUP")).toInt(), 4);
    // With eTop 12, the server-side count is limited too and reports 12, not 230.
    EXPECT_EQ(limited.serverRecordCount(), 12);

    TDDSet counted;
    counted.eTableName = QStringLiteral("LISTE");
    counted.eFilter = QStringLiteral("GRUP = 1");
    counted.firstBlockRows = 5;
    ASSERT_TRUE(counted.open());
    // serverRecordCount counts on the server without loading: GRUP = 1 holds for IDs 2, 7, ...,
    // 227 among 230 rows, which is (227 - 2) / 5 + 1 = 46. Only the first block of 5 is loaded.
    EXPECT_EQ(counted.serverRecordCount(), 46);
    EXPECT_EQ(counted.loadedRowCount(), 5);
}

// Runs once with fields read from the table and once with only GRUP and ID declared. In both runs
// a TOPLAM calculated field keeps a running total.
TEST_P(DataSetReadTest, CalculatedFieldsAreComputedOnceInTheReadingOrder)
{
    createListTable(40);
    for (const bool declared : {false, true}) {
        TDDSet ds;
        ds.eTableName = QStringLiteral("LISTE");
        ds.eOrder = QStringLiteral("ID");
        ds.firstBlockRows = 7;
        ds.maxBlockRows = 7;
        if (declared) {
            // Declared fields limit the data set to those columns, so the declared run has 3
            // fields (GRUP, ID, TOPLAM). The other run has the three LISTE columns plus TOPLAM.
            ds.addField(QStringLiteral("GRUP"), FieldKind::Integer);
            ds.addField(QStringLiteral("ID"), FieldKind::Integer);
        }
        ds.addCalculatedField(QStringLiteral("TOPLAM"), FieldKind::Integer);
        int total = 0;
        int calls = 0;
        // total is reset in beforeOpen, so a reopen starts the running sum at 0 again rather than
        // going on from the last value.
        ds.beforeOpen.add([&](TDDSet &) { total = 0; });
        // onCalcFields gets the row's value list and writes TOPLAM into it by field index. It is
        // called once per row as the row is read, so the totals follow the order of reading.
        ds.onCalcFields = [&](TDDSet &d, QVariantList &row) {
            ++calls;
            total += row.at(d.fieldByName(QStringLiteral("GRUP"))->index()).toInt();
            row[d.fieldByName(QStringLiteral("TOPLAM"))->index()] = total;
        };
        ASSERT_TRUE(ds.open()) << ds.lastError().text.toStdString();
        EXPECT_EQ(ds.fieldCount(), declared ? 3 : 4);
        EXPECT_EQ(ds.field(ds.fieldCount() - 1)->name(), QStringLiteral("TOPLAM"));
        EXPECT_TRUE(ds.fieldByName(QStringLiteral("TOPLAM"))->isCalculated());
        // Only the first block of 7 rows has been read after open, so the handler ran 7 times.
        EXPECT_EQ(calls, 7) << "only the rows read";
        QList<int> running;
        int expected = 0;
        for (int id = 1; id <= 40; ++id) {
            // LISTE holds GRUP = (ID - 1) % 5, so the totals run 0, 1, 3, 6, 10 over IDs 1 to 5.
            // Over 40 IDs they reach 8 * 10 = 80.
            expected += (id - 1) % 5;
            running.append(expected);
        }
        QList<int> read;
        for (ds.first(); !ds.eof(); ds.next())
            read.append(ds.value(QStringLiteral("TOPLAM")).toInt());
        EXPECT_EQ(read, running) << declared;
        EXPECT_EQ(calls, 40);

        // Sorted in memory or read again by key, a row keeps its value.
        ASSERT_TRUE(ds.sortRows(QStringLiteral("ID"), true));
        EXPECT_EQ(ds.value(QStringLiteral("TOPLAM")).toInt(), running.last());
        ASSERT_TRUE(ds.RefreshRecord());
        EXPECT_EQ(ds.value(QStringLiteral("TOPLAM")).toInt(), running.last());
        EXPECT_EQ(calls, 40);
        // CloseOpen runs beforeOpen, which resets total, so the first row's TOPLAM is again
        // running.first(), which is 0.
        ASSERT_TRUE(ds.CloseOpen());
        EXPECT_EQ(ds.value(QStringLiteral("TOPLAM")).toInt(), running.first());
    }
}

// A data set left partway through a block read must still finish its list after another statement
// has run on the same connection.
TEST_P(DataSetReadTest, UnfinishedResultsSurviveOtherStatementsOnTheConnection)
{
    createListTable(120);
    exec(QStringLiteral("CREATE VIEW LISTE_V AS SELECT ID, ADI FROM LISTE"));
    TDDSet ds;
    ds.eTableName = QStringLiteral("LISTE_V"); // a view: no key, one statement read in blocks
    ds.eOrder = QStringLiteral("ID");
    ds.firstBlockRows = 10;
    ASSERT_TRUE(ds.open()) << ds.lastError().text.toStdString();
    EXPECT_EQ(ds.loadedRowCount(), 10);
    // Another statement on the same connection, then the rest of the list.
    EXPECT_EQ(count(QStringLiteral("LISTE"), QStringLiteral("GRUP = 0")), 24);
    // recordCount reports all 120 rows, and reading to the end gives each ID up to 120.
    EXPECT_EQ(ds.recordCount(), 120);
    QList<int> ids;
    for (ds.first(); !ds.eof(); ds.next())
        ids.append(ds.value(QStringLiteral("ID")).toInt());
    EXPECT_EQ(ids.size(), 120);
    EXPECT_EQ(ids.last(), 120);
}

// A detail data set linked to a master shows only the rows whose CARIID matches the master's
// current row.
TEST_P(DataSetReadTest, DetailFollowsItsMaster)
{
    createCariTable();
    exec(QStringLiteral("CREATE TABLE HAREKET (HAREKETID %1 NOT NULL PRIMARY KEY, CARIID %1, "
                        "TUTAR %2)")
             .arg(type(ColumnType::Integer), type(ColumnType::Float)));
    exec(QStringLiteral("INSERT INTO DSKART (CARIID, ADI) VALUES (1, 'Ali'), (2, 'Veli')"));
    exec(QStringLiteral("INSERT INTO HAREKET VALUES (1, 1, 10), (2, 1, 20), (3, 2, 30)"));
    TDDSet master;
    master.eTableName = QStringLiteral("DSKART");
    TDDSet detail;
    detail.eTableName = QStringLiteral("HAREKET");
    // Both link fields are named CARIID here. The detail reads HAREKET rows for the master's
    // current CARIID.
    detail.setMasterLink(&master, QStringLiteral("CARIID"), QStringLiteral("CARIID"));
    ASSERT_TRUE(master.open());
    ASSERT_TRUE(detail.open()) << detail.lastError().text.toStdString();
    EXPECT_EQ(detail.recordCount(), 2);
    // Moving the master re-reads the detail without any call on it: CARIID 2 has one movement, of
    // 30.
    master.next();
    EXPECT_EQ(detail.recordCount(), 1);
    EXPECT_DOUBLE_EQ(detail.value(QStringLiteral("TUTAR")).toDouble(), 30);
    // A new detail record takes the link value from the master's current row, here CARIID 2.
    // cancel then drops it unsaved.
    ASSERT_TRUE(detail.insert());
    EXPECT_EQ(detail.value(QStringLiteral("CARIID")).toInt(), 2);
    detail.cancel();
    // Closing the master closes its detail as well.
    master.close();
    EXPECT_FALSE(detail.isActive());
}

// Each table has a SAYACLAR row at 50. Only the integer first field named KAYITID is filled from
// the counter on insert, which moves the counter on to 51.
TEST_P(DataSetWriteTest, NumbersNewRecordsOnlyWhenTheFirstFieldIsAnIntegerId)
{
    struct Case
    {
        const char *table;
        QString firstColumn;
        bool numbered;
    };
    const Case cases[] = {
        {"T_IDNO", QStringLiteral("IDNO %1 NOT NULL PRIMARY KEY").arg(type(ColumnType::Integer)),
         false},
        {"T_KAYIT",
         QStringLiteral("KAYITID %1 NOT NULL PRIMARY KEY").arg(type(ColumnType::Integer)), true},
        {"T_AUTO", identityKey(QStringLiteral("AUTOID")), false},
        {"T_TEXTID",
         QStringLiteral("KODID %1 NOT NULL PRIMARY KEY").arg(type(ColumnType::Text, 10)), false},
    };
    for (const Case &c : cases) {
        const QString table = QString::fromLatin1(c.table);
        exec(QStringLiteral("CREATE TABLE %1 (%2, ADI %3)")
                 .arg(table, c.firstColumn, type(ColumnType::Text, 20)));
        // The counter row is keyed by table name, and 50 is the number the next numbered insert
        // expects to receive.
        exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES (?, 50)"), {table});
        TDDSet ds;
        ds.eTableName = table;
        ASSERT_TRUE(ds.open()) << c.table;
        ASSERT_TRUE(ds.insert());
        EXPECT_EQ(ds.field(0)->isNull(), !c.numbered) << c.table;
        if (c.numbered) {
            EXPECT_EQ(ds.field(0)->asInteger(), 50) << c.table;
        }
        // Keys that are not numbered must be set by hand, or the post would have no primary key
        // value.
        if (table == QLatin1String("T_IDNO"))
            ds.setValue(QStringLiteral("IDNO"), 7);
        if (table == QLatin1String("T_TEXTID"))
            ds.setValue(QStringLiteral("KODID"), QStringLiteral("K1"));
        ds.setValue(QStringLiteral("ADI"), QStringLiteral("x"));
        ASSERT_TRUE(ds.post()) << c.table << ": " << ds.lastError().text.toStdString();
        if (table == QLatin1String("T_AUTO")) {
            // The database numbers it; the number is read back after the insert.
            EXPECT_EQ(ds.field(0)->kind(), FieldKind::AutoInc);
            // The identity key is numbered by the database on insert, and the data set reads it
            // back. The first row of an empty table gets 1.
            EXPECT_EQ(ds.field(0)->asInteger(), 1);
        }
        EXPECT_EQ(count(table), 1) << c.table;
        EXPECT_EQ(scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = ?"), {table})
                      .toInt(),
                  c.numbered ? 51 : 50)
            << c.table;
    }
}

// Records each event together with the current CARIID and TUTAR, to pin the order of hooks across
// open, insert, post and delete.
TEST_P(DataSetWriteTest, EventPointsRunInTheirOrder)
{
    createCariTable();
    // The counter starts at 20, so the numbered insert gets CARIID 20.
    exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('DSKART', 20)"));
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    QStringList events;
    auto record = [&events](const char *name) {
        // The factory captures the event name by pointer and the list by reference. Values are
        // read only while the data set is active and has a CARIID field, so beforeOpen logs just
        // its name.
        return [&events, name](TDDSet &d) {
            QString text = QString::fromLatin1(name);
            if (d.state() != TDDSet::State::Inactive && d.findField(QStringLiteral("CARIID")))
                text += QLatin1Char(':') + d.value(QStringLiteral("CARIID")).toString()
                        + QLatin1Char(':') + d.value(QStringLiteral("TUTAR")).toString();
            events.append(text);
        };
    };
    ds.beforeOpen.add(record("beforeOpen"));
    ds.afterOpen.add(record("afterOpen"));
    ds.beforeInsert.add(record("beforeInsert"));
    ds.onNewRecord.add(record("onNewRecord"));
    ds.afterInsert.add(record("afterInsert"));
    ds.beforePost.add(record("beforePost"));
    ds.afterPost.add(record("afterPost"));
    ds.beforeDelete.add(record("beforeDelete"));
    ds.afterDelete.add(record("afterDelete"));
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.insert());
    ASSERT_TRUE(ds.post());
    ASSERT_TRUE(ds.deleteRecord());
    // The form's new-record handler runs before the numbering; its before-post handler sees the
    // zero defaults already filled in.
    EXPECT_EQ(events,
              (QStringList{QStringLiteral("beforeOpen"), QStringLiteral("afterOpen::"),
                           QStringLiteral("beforeInsert::"), QStringLiteral("onNewRecord::"),
                           QStringLiteral("afterInsert:20:"), QStringLiteral("beforePost:20:0"),
                           QStringLiteral("afterPost:20:0"), QStringLiteral("beforeDelete:20:0"),
                           QStringLiteral("afterDelete::")}));
}

// On post, empty numeric fields are stored as zero except those whose name contains ID: BIRIMID
// stays null while TUTAR and ADET become 0, both in the data set and in the table.
TEST_P(DataSetWriteTest, EmptyNumbersBecomeZeroUnlessTheirNameHasId)
{
    createCariTable();
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.append());
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("Ali"));
    ASSERT_TRUE(ds.post()) << ds.lastError().text.toStdString();
    EXPECT_TRUE(ds.value(QStringLiteral("BIRIMID")).isNull());
    EXPECT_EQ(ds.value(QStringLiteral("TUTAR")).toDouble(), 0.0);
    EXPECT_TRUE(scalar(QStringLiteral("SELECT BIRIMID FROM DSKART")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT TUTAR FROM DSKART")).toDouble(), 0.0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ADET FROM DSKART")).toInt(), 0);

    TDDSet keepNull;
    keepNull.eTableName = QStringLiteral("DSKART");
    // eNotSetNumFZero turns the zero filling off, so TUTAR stays null. The row is found by the
    // CARIID the data set holds after the post.
    keepNull.eNotSetNumFZero = true;
    ASSERT_TRUE(keepNull.open());
    ASSERT_TRUE(keepNull.append());
    ASSERT_TRUE(keepNull.post()) << keepNull.lastError().text.toStdString();
    EXPECT_TRUE(scalar(QStringLiteral("SELECT TUTAR FROM DSKART WHERE CARIID = ?"),
                       {keepNull.value(QStringLiteral("CARIID"))})
                    .isNull());
}

// Quotes and semicolons in a value must reach the table as they are, through both insert and edit,
// without ending the statement early.
TEST_P(DataSetWriteTest, ValuesWithQuotesAndSemicolonsAreStoredAsTheyAre)
{
    createCariTable();
    const QString nasty = QStringLiteral("O'Brien\"; DELETE FROM DSKART; --");
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ASSERT_TRUE(ds.open());
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ds.append());
        ds.setValue(QStringLiteral("ADI"), nasty);
        ASSERT_TRUE(ds.post()) << ds.lastError().text.toStdString();
    }
    // edit works on the current row, the second one posted, so only one row gets SIFRESI while
    // both carry the same ADI.
    ASSERT_TRUE(ds.edit());
    ds.setValue(QStringLiteral("SIFRESI"), nasty);
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(count(QStringLiteral("DSKART"), QStringLiteral("ADI = ?"), {nasty}), 2);
    EXPECT_EQ(count(QStringLiteral("DSKART"), QStringLiteral("SIFRESI = ?"), {nasty}), 1);

    // A value of the wrong kind is refused before anything is written.
    ASSERT_TRUE(ds.edit());
    // setValue checks the kind and the field name at once and throws EException. Nothing is
    // changed and the later post still succeeds.
    EXPECT_THROW(ds.setValue(QStringLiteral("TUTAR"), QStringLiteral("on iki")), EException);
    EXPECT_THROW(ds.setValue(QStringLiteral("YOKALAN"), 1), EException);
    // Numeric text with a decimal comma is accepted for a float field, "12,5" as 12.5. MAX finds
    // it because the other rows were stored with TUTAR 0.
    ds.setValue(QStringLiteral("TUTAR"), QStringLiteral("12,5"));
    ASSERT_TRUE(ds.post());
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT MAX(TUTAR) FROM DSKART")).toDouble(), 12.5);
}

// A duplicate primary key fails the post: onPostError fires once with SqlErrorKind::PrimaryKey,
// the record stays in Insert state with its values, and neither DSKART nor LOG gets a row.
TEST_P(DataSetWriteTest, KeyViolationWritesNothingAndKeepsTheRecordForCorrection)
{
    createCariTable();
    exec(QStringLiteral("INSERT INTO DSKART (CARIID, ADI) VALUES (1, 'Var')"));
    // A user code is set, which makes a successful post write a LOG row, as the count of 1 after
    // the second post shows.
    m_sdm->DB->eUserCode = QStringLiteral("ALI (PC1)");
    TDDSet ds;
    ds.setObjectName(QStringLiteral("tDBG"));
    ds.eTableName = QStringLiteral("DSKART");
    ASSERT_TRUE(ds.open());
    int postErrors = 0;
    ds.onPostError.add([&](TDDSet &, const SqlFailure &failure) {
        ++postErrors;
        EXPECT_EQ(failure.kind, SqlErrorKind::PrimaryKey);
    });
    ASSERT_TRUE(ds.append());
    ds.setValue(QStringLiteral("CARIID"), 1);
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("Yeni"));
    EXPECT_FALSE(ds.post());
    EXPECT_EQ(postErrors, 1);
    EXPECT_EQ(ds.lastError().kind, SqlErrorKind::PrimaryKey);
    EXPECT_EQ(ds.state(), TDDSet::State::Insert);
    EXPECT_EQ(ds.value(QStringLiteral("ADI")).toString(), QStringLiteral("Yeni"));
    EXPECT_EQ(count(QStringLiteral("DSKART")), 1);
    EXPECT_EQ(count(QStringLiteral("LOG")), 0);

    // Changing only the key and posting again saves the same pending record without re-entering
    // the other values.
    ds.setValue(QStringLiteral("CARIID"), 2);
    ASSERT_TRUE(ds.post()) << ds.lastError().text.toStdString();
    EXPECT_EQ(count(QStringLiteral("DSKART")), 2);
    EXPECT_EQ(count(QStringLiteral("LOG")), 1);
    EXPECT_EQ(ds.recordCount(), 2);
}

// The counter is at 5 while the table already holds 5 and 9, so the numbered insert collides.
// Repairing should reseed from the table's largest key, so 9 + 1 = 10 is used and the counter ends
// at 11.
TEST_P(DataSetWriteTest, CounterRepairReseedsFromTheTableAndSaysSoOnlyWhenItWorked)
{
    createCariTable();
    exec(QStringLiteral("INSERT INTO DSKART (CARIID, ADI) VALUES (5, 'Var'), (9, 'Var')"));
    struct Case
    {
        const char *name;
        UserPrompts::Answer answer;
        // Set only for the failure case: the counter table is renamed after the record has been
        // numbered.
        bool counterGone; // the counter table cannot be reached for the repair
        int numberAfter;  // the new record's number after the failed post
        const char *message;
    };
    const QList<Case> cases{
        {"repaired", UserPrompts::Answer::Yes, false, 10, " Hatası Düzeltildi"},
        {"declined", UserPrompts::Answer::No, false, 5, nullptr},
        {"repair failed", UserPrompts::Answer::Yes, true, 5, "Sayaç düzeltilemedi: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM SAYACLAR"));
        exec(QStringLiteral("INSERT INTO SAYACLAR (TABLENAME, SIRANO) VALUES ('DSKART', 5)"));
        // Prompts are cleared for each case so the checks see only this case's question and
        // message.
        m_prompts.plains.clear();
        m_prompts.questions.clear();
        TDDSet ds;
        ds.eTableName = QStringLiteral("DSKART");
        // The post-error handler asks whether to repair. The answer queued in m_prompts before
        // post decides what RepairCounter does.
        ds.onPostError.add([](TDDSet &d, const SqlFailure &failure) { d.RepairCounter(failure); });
        ASSERT_TRUE(ds.open());
        ASSERT_TRUE(ds.append());
        EXPECT_EQ(ds.value(QStringLiteral("CARIID")).toInt(), 5);
        // The rename comes after append, so numbering has already read 5 from the counter. It is
        // undone after post so the following cases find SAYACLAR again.
        if (c.counterGone)
            exec(QStringLiteral("ALTER TABLE SAYACLAR RENAME TO SAYACLAR_YOK"));
        m_prompts.answers.push_back(c.answer);
        EXPECT_FALSE(ds.post());
        if (c.counterGone)
            exec(QStringLiteral("ALTER TABLE SAYACLAR_YOK RENAME TO SAYACLAR"));
        EXPECT_EQ(m_prompts.questions,
                  QStringList{QStringLiteral("Sayaç Otomatik Düzeltilsin mi ?")});
        // Declined or failed, the record keeps 5. Repaired, it is renumbered to 10 before post
        // returns false.
        EXPECT_EQ(ds.value(QStringLiteral("CARIID")).toInt(), c.numberAfter);
        if (!c.message) {
            EXPECT_TRUE(m_prompts.plains.isEmpty()) << m_prompts.plains.join('\n').toStdString();
            continue;
        }
        ASSERT_EQ(m_prompts.plains.size(), 1);
        EXPECT_TRUE(m_prompts.plains.first().contains(QString::fromUtf8(c.message)))
            << m_prompts.plains.first().toStdString();
        // The message says the counter was repaired only when the repair went through.
        EXPECT_EQ(m_prompts.plains.first().contains(QStringLiteral("Düzeltildi")), !c.counterGone);
        if (c.counterGone)
            continue;
        // Repaired: saved again, the record takes its new number and the counter moves on.
        ASSERT_TRUE(ds.post()) << ds.lastError().text.toStdString();
        EXPECT_EQ(count(QStringLiteral("DSKART"), QStringLiteral("CARIID = 10")), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT SIRANO FROM SAYACLAR WHERE TABLENAME = 'DSKART'"))
                      .toInt(),
                  11);
    }
}

// With eAllowedUpdateKinds empty, edit, insert and deleteRecord return false without setting an
// error or showing a message. The state stays Browse and the table is unchanged.
TEST_P(DataSetWriteTest, DisallowedChangesAreAbortedSilently)
{
    createCariTable();
    exec(QStringLiteral("INSERT INTO DSKART (CARIID, ADI) VALUES (1, 'Ali')"));
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ds.eAllowedUpdateKinds = {};
    ASSERT_TRUE(ds.open());
    EXPECT_FALSE(ds.edit());
    EXPECT_FALSE(ds.insert());
    EXPECT_FALSE(ds.deleteRecord());
    EXPECT_EQ(ds.state(), TDDSet::State::Browse);
    EXPECT_FALSE(ds.lastError().failed());
    EXPECT_TRUE(m_prompts.allMessages().isEmpty());
    EXPECT_EQ(count(QStringLiteral("DSKART")), 1);

    // A handler that aborts silently stops the save the same way.
    TDDSet guarded;
    guarded.eTableName = QStringLiteral("DSKART");
    // Throwing EAbort from beforePost makes post return false. The record remains in Edit with its
    // new value, and the table keeps Ali.
    guarded.beforePost.add([](TDDSet &) { throw EAbort(); });
    ASSERT_TRUE(guarded.open());
    ASSERT_TRUE(guarded.edit());
    guarded.setValue(QStringLiteral("ADI"), QStringLiteral("Veli"));
    EXPECT_FALSE(guarded.post());
    EXPECT_EQ(guarded.state(), TDDSet::State::Edit);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ADI FROM DSKART")).toString(), QStringLiteral("Ali"));
}

// With eSubeZorunlu set, a new record gets SUBEID from the connection's eSUBEID. Even after it is
// set to 0 in the record, 3 is what gets stored.
TEST_P(DataSetWriteTest, BranchIsWrittenWhenRecordsMustCarryIt)
{
    createCariTable();
    m_sdm->DB->eSUBEID = QStringLiteral("3");
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ds.eSubeZorunlu = true;
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.append());
    EXPECT_EQ(ds.value(QStringLiteral("SUBEID")).toInt(), 3);
    ds.setValue(QStringLiteral("SUBEID"), 0);
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUBEID FROM DSKART")).toInt(), 3);
}

// Declared fields missing from the table make open fail with an error naming the missing column
// (ACIKLAMA).
TEST_P(DataSetWriteTest, DeclaredFieldsAreAddedToTheTable)
{
    createCariTable();
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ds.addField(QStringLiteral("CARIID"), FieldKind::Integer);
    ds.addField(QStringLiteral("ACIKLAMA"), FieldKind::String, 60);
    ds.addField(QStringLiteral("ORAN"), FieldKind::Float);
    EXPECT_FALSE(ds.open());
    EXPECT_TRUE(ds.lastError().text.contains(QStringLiteral("ACIKLAMA")));
    // After AlterTable the data set is open on the three declared fields, and the new columns take
    // and store values.
    EXPECT_FALSE(ds.AlterTable());
    EXPECT_TRUE(ds.isActive()) << ds.lastError().text.toStdString();
    EXPECT_EQ(ds.fieldCount(), 3);
    ASSERT_TRUE(ds.append());
    ds.setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("yeni alan"));
    ds.setValue(QStringLiteral("ORAN"), 0.25);
    ASSERT_TRUE(ds.post()) << ds.lastError().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT ACIKLAMA FROM DSKART")).toString(),
              QStringLiteral("yeni alan"));
}

// Blocks of 5 rows ordered by ADI: an appended row sorting last and an edited row moved to a new
// position must each appear once when the unread blocks are loaded later.
TEST_P(DataSetWriteTest, RowsPostedWhileAListIsPartlyReadAppearOnce)
{
    createListTable(40);
    TDDSet ds;
    ds.eTableName = QStringLiteral("LISTE");
    ds.eOrder = QStringLiteral("ADI");
    ds.firstBlockRows = 5;
    ds.maxBlockRows = 5;
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.append());
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("ZZZ"));
    ASSERT_TRUE(ds.post());
    ASSERT_TRUE(ds.first());
    ASSERT_TRUE(ds.edit());
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("N99"));
    ASSERT_TRUE(ds.post());
    // 40 rows plus the appended one makes 41. The set of IDs confirms that no row was read twice.
    EXPECT_EQ(ds.recordCount(), 41);
    QSet<int> ids;
    for (ds.first(); !ds.eof(); ds.next())
        ids.insert(ds.value(QStringLiteral("ID")).toInt());
    EXPECT_EQ(ids.size(), 41);

    ASSERT_TRUE(ds.locate(QStringLiteral("ADI"), QStringLiteral("ZZZ")));
    // Deleting the appended row removes it from the data set and from the table, bringing both
    // back to 40.
    ASSERT_TRUE(ds.deleteRecord()) << ds.lastError().text.toStdString();
    EXPECT_EQ(ds.recordCount(), 40);
    EXPECT_EQ(count(QStringLiteral("LISTE")), 40);
}

// RefreshRecord re-reads the current row from the database. It is tried once with all columns and
// once with only ID and GRUP, under a filter with a named parameter.
TEST_P(DataSetWriteTest, RefreshRecordReadsWhatTheDatabaseWroteBesidesTheDataSet)
{
    createListTable(10);
    for (const QStringList &columns :
         {QStringList(), QStringList{QStringLiteral("ID"), QStringLiteral("GRUP")}}) {
        TDDSet ds;
        ds.eTableName = QStringLiteral("LISTE");
        ds.eColumns = columns.join(QLatin1Char(','));
        ds.eFilter = QStringLiteral("GRUP >= :G");
        ds.setParam(QStringLiteral("G"), 0);
        ASSERT_TRUE(ds.open());
        ASSERT_TRUE(ds.locate(QStringLiteral("ID"), 4));
        exec(QStringLiteral("UPDATE LISTE SET GRUP = 77 WHERE ID = 4"));
        int changed = -1;
        // rowChanged is expected to report the refreshed row's index, which is the current row.
        QObject::connect(&ds, &TDDSet::rowChanged, [&changed](int row) { changed = row; });
        EXPECT_TRUE(ds.RefreshRecord()) << ds.lastError().text.toStdString();
        EXPECT_EQ(ds.value(QStringLiteral("GRUP")).toInt(), 77);
        EXPECT_EQ(ds.value(QStringLiteral("ID")).toInt(), 4);
        EXPECT_EQ(changed, ds.currentRow());

        // Not while editing; a row that is gone keeps its values.
        ASSERT_TRUE(ds.edit());
        // RefreshRecord is refused while editing, so pending changes are not overwritten.
        EXPECT_FALSE(ds.RefreshRecord());
        ds.cancel();
        exec(QStringLiteral("DELETE FROM LISTE WHERE ID = 4"));
        // When the row has been deleted elsewhere, RefreshRecord returns false and the row keeps
        // its last values (GRUP 77).
        EXPECT_FALSE(ds.RefreshRecord());
        EXPECT_EQ(ds.value(QStringLiteral("GRUP")).toInt(), 77);
        // Puts a row with ID 4 back so the next pass can locate it again.
        exec(QStringLiteral("INSERT INTO LISTE (ID, ADI, GRUP) VALUES (4, 'N4', 4)"));
    }
}

// Checks the LOG row written on insert, update and delete: its user, operation, table, record
// number, change text and contents. A save with no real change, or with no signed-in user, writes
// nothing.
TEST_P(DataSetAuditTest, EveryRealChangeWritesOneLogRowInTheSameTransaction)
{
    createCariTable();
    m_sdm->DB->eUserCode = QStringLiteral("KULLANICI_UZUN_ADI (PC1)");
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.append());
    ds.setValue(QStringLiteral("CARIID"), 7);
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("Ali \"Usta\" O'Neil"));
    ds.setValue(QStringLiteral("SIFRESI"), QStringLiteral("gizli"));
    ASSERT_TRUE(ds.post());

    SqlQuery log(*m_sdm->DB);
    ASSERT_TRUE(
        log.exec(QStringLiteral("SELECT [USER], ISLEM, [TABLE], KAYITNO, DEGISIKLIK, ICERIK1 "
                                "FROM LOG ORDER BY LOGID")));
    ASSERT_TRUE(log.next());
    // The user column keeps only the first 15 characters of "KULLANICI_UZUN_ADI (PC1)".
    EXPECT_EQ(log.value(0).toString(), QStringLiteral("KULLANICI_UZUN_"));
    EXPECT_EQ(log.value(1).toString(), QStringLiteral("EKLE"));
    EXPECT_EQ(log.value(2).toString(), QStringLiteral("DSKART"));
    EXPECT_EQ(log.value(3).toString(), QStringLiteral("7"));
    // An insert writes "BP : " with nothing after it as its change text. The field values go to
    // ICERIK1 instead.
    EXPECT_EQ(log.value(4).toString(), QStringLiteral("BP : "));
    EXPECT_TRUE(
        log.value(5).toString().contains(QStringLiteral("ADI         : Ali  Usta  O Neil\r")));
    EXPECT_FALSE(log.value(5).toString().contains(QStringLiteral("SIFRESI")));
    EXPECT_FALSE(log.value(5).toString().contains(QStringLiteral("gizli")));
    // finish releases the log query before more statements run on the connection.
    log.finish();

    // Saving without a real change writes nothing; a password change is logged without it.
    ASSERT_TRUE(ds.edit());
    // Setting the same value again is no real change, so the post adds no LOG row.
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("Ali \"Usta\" O'Neil"));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(count(QStringLiteral("LOG")), 1);
    ASSERT_TRUE(ds.edit());
    ds.setValue(QStringLiteral("SIFRESI"), QStringLiteral("yeni gizli"));
    // A change to SIFRESI alone still writes a row, but its value never appears in ICERIK1.
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(count(QStringLiteral("LOG")), 2);
    EXPECT_EQ(count(QStringLiteral("LOG"), QStringLiteral("ICERIK1 LIKE '%gizli%'")), 0);

    ASSERT_TRUE(ds.edit());
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("Veli"));
    ASSERT_TRUE(ds.post());
    // The password-only update logged "BP : " with nothing after it, so this query skips it. A
    // real update lists each changed field as old->new, ending in " / ".
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE ISLEM = 'YENILE' AND "
                                    "DEGISIKLIK <> 'BP : '"))
                  .toString(),
              QStringLiteral("BP : ADI:Ali  Usta  O Neil->Veli / "));

    ASSERT_TRUE(ds.deleteRecord());
    // A delete writes its own operation code with the change text "BD", which makes 4 rows in all.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DEGISIKLIK FROM LOG WHERE ISLEM = 'SIL'")).toString(),
              QStringLiteral("BD"));
    EXPECT_EQ(count(QStringLiteral("LOG")), 4);

    // Without a signed-in user nothing is logged.
    m_sdm->DB->eUserCode.clear();
    ASSERT_TRUE(ds.append());
    ds.setValue(QStringLiteral("CARIID"), 8);
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(count(QStringLiteral("LOG")), 4);
}

// Drops LOG (after the view LOGLISTESI) so writing the log row fails. The post must still succeed
// and keep the DSKART row.
TEST_P(DataSetAuditTest, AFailingLogRowNeverUndoesTheChange)
{
    createCariTable();
    exec(QStringLiteral("DROP VIEW LOGLISTESI"));
    exec(QStringLiteral("DROP TABLE LOG"));
    m_sdm->DB->eUserCode = QStringLiteral("ALI (PC1)");
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.append());
    ds.setValue(QStringLiteral("CARIID"), 1);
    ASSERT_TRUE(ds.post()) << ds.lastError().text.toStdString();
    EXPECT_EQ(count(QStringLiteral("DSKART")), 1);
    ASSERT_EQ(m_prompts.plains.size(), 1);
    // The log failure is reported once as a plain message, while post still returns true.
    EXPECT_TRUE(m_prompts.plains.first().startsWith(QStringLiteral("Log Kaydedilemedi; ")));
}

// OpenSQL fills the pointer with a data set on the query's rows and returns whether any row came
// back. The test deletes that data set itself at the end.
TEST_P(DataSetAuditTest, OpenSqlGivesADataSetOfTheRows)
{
    createCariTable();
    exec(QStringLiteral("INSERT INTO DSKART (CARIID, ADI) VALUES (1, 'Ali')"));
    TDDSet *ds = nullptr;
    EXPECT_TRUE(OpenSQL(ds, QStringLiteral("SELECT ADI FROM DSKART WHERE CARIID = ?"), {1}));
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->value(QStringLiteral("ADI")).toString(), QStringLiteral("Ali"));
    // No matching row makes it return false, without an error prompt.
    EXPECT_FALSE(OpenSQL(ds, QStringLiteral("SELECT ADI FROM DSKART WHERE CARIID = ?"), {2}));
    EXPECT_TRUE(m_prompts.errors.isEmpty());
    // A failing query, here given an explicit connection, returns false and shows one error
    // prompt, and the connection stays open.
    EXPECT_FALSE(OpenSQL(ds, QStringLiteral("SELECT ADI FROM YOK_TABLO"), m_sdm->DB));
    EXPECT_EQ(m_prompts.errors.size(), 1);
    EXPECT_TRUE(m_sdm->DB->isOpen());
    delete ds;
}

// Each suite alias is instantiated by the fixture's INSTANTIATE_DB_TEST macro, which supplies the
// parameters its TEST_P cases run with.
INSTANTIATE_DB_TEST(DataSetReadTest);
INSTANTIATE_DB_TEST(DataSetWriteTest);
INSTANTIATE_DB_TEST(DataSetAuditTest);
