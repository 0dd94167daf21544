/*
 * Tests saving a header data set together with its batched lines through TSaveTransaction. The
 * fixture makes SAVEBAS with an identity key and SAVESATIR, whose lines need an ACIKLAMA and an
 * existing BASID, and links the lines to the header with setMasterLink. save() posts the header
 * unless it is browsing, sends the kept lines and commits, rolling everything back if any step
 * fails. The tests cover a refused line, and keeping lines across a header move and a sort. They
 * also cover refusing a change another connection made to the same row, a counter that cannot be
 * drawn, and drawing after the server ends the session.
 */
#include "DataSetFixture.h"

#include "core/dataset/SaveTransaction.h"
#include "core/db/Counters.h"
#include "core/db/Statements.h"

// A header numbered by the database with its lines; a line needs a text and its header.
class DataSetSaveTest : public DataSetTest
{
protected:
    void SetUp() override
    {
        DataSetTest::SetUp();
        // If the base fixture skipped this backend or already failed, the tables are not made.
        if (IsSkipped() || HasFatalFailure())
            return;
        exec(QStringLiteral("CREATE TABLE SAVEBAS (%1, ADI %2)")
                 .arg(identityKey(QStringLiteral("BASID")), type(ColumnType::Text, 30)));
        exec(QStringLiteral("CREATE TABLE SAVESATIR (%1, BASID %2 NOT NULL REFERENCES SAVEBAS "
                            "(BASID), ACIKLAMA %3 NOT NULL, TUTAR %4)")
                 .arg(identityKey(QStringLiteral("SATIRID")), type(ColumnType::Integer),
                      type(ColumnType::Text, 30), type(ColumnType::Money)));
        header.eTableName = QStringLiteral("SAVEBAS");
        lines.eTableName = QStringLiteral("SAVESATIR");
        lines.eOrder = QStringLiteral("SATIRID");
        lines.eBatchUpdates = true;
        // The first test shows that lines saved together with a new header end up under that
        // header's new key.
        lines.setMasterLink(&header, QStringLiteral("BASID"), QStringLiteral("BASID"));
    }

    void addLine(const QVariant &text, double amount)
    {
        ASSERT_TRUE(lines.append());
        lines.setValue(QStringLiteral("ACIKLAMA"), text);
        lines.setValue(QStringLiteral("TUTAR"), amount);
        ASSERT_TRUE(lines.post()) << lines.lastError().text.toStdString();
    }

    // The header and its lines as the form saves them.
    bool save()
    {
        // Both sets are enlisted before anything is written, so the header insert and the lines
        // share one transaction.
        TSaveTransaction transaction(*m_sdm->DB);
        transaction.enlist(header);
        transaction.enlist(lines);
        // The header is written first so that its key exists before the lines that reference it.
        // The && stops at the first failure.
        const bool written = (header.state() == TDDSet::State::Browse || header.post())
                             && lines.UpdateBatch() && transaction.commit();
        // After a rollback, both sets stay as they were typed: the header still inserting and the
        // lines still kept, as the first test checks.
        if (!written)
            transaction.rollback();
        return written;
    }

    TDDSet header;
    TDDSet lines;
};

TEST_P(DataSetSaveTest, ARefusedLineWritesNothingAndKeepsEverythingTyped)
{
    ASSERT_TRUE(header.open());
    ASSERT_TRUE(lines.open());
    ASSERT_TRUE(header.insert());
    header.setValue(QStringLiteral("ADI"), QStringLiteral("Fatura"));
    addLine(QStringLiteral("Bir"), 10.25);
    addLine(QStringLiteral("İki"), 20);
    // ACIKLAMA is NOT NULL, so the database refuses this third line and the whole save fails.
    addLine(QVariant(), 30); // no text: refused by the database

    EXPECT_FALSE(save());
    EXPECT_EQ(count(QStringLiteral("SAVEBAS")), 0);
    EXPECT_EQ(count(QStringLiteral("SAVESATIR")), 0);
    EXPECT_EQ(header.state(), TDDSet::State::Insert);
    EXPECT_EQ(header.value(QStringLiteral("ADI")).toString(), QStringLiteral("Fatura"));
    // The identity value the header received in the rolled-back transaction is cleared, so the
    // next save gets a new one.
    EXPECT_TRUE(header.value(QStringLiteral("BASID")).isNull()) << "the rolled back key is gone";
    EXPECT_TRUE(lines.hasPendingUpdates());
    ASSERT_EQ(lines.loadedRowCount(), 3);
    EXPECT_EQ(lines.rowValue(1, lines.fieldByName(QStringLiteral("ACIKLAMA"))->index()).toString(),
              QStringLiteral("İki"));
    // failedRow holds the refused line's values, one per field, and here its TUTAR is 30.
    ASSERT_EQ(lines.failedRow().size(), lines.fieldCount());
    EXPECT_DOUBLE_EQ(
        lines.failedRow().at(lines.fieldByName(QStringLiteral("TUTAR"))->index()).toDouble(), 30);

    // Corrected, the same save writes the header and every line under the header's new key.
    ASSERT_TRUE(lines.setCurrentRow(2));
    ASSERT_TRUE(lines.edit());
    lines.setValue(QStringLiteral("ACIKLAMA"), QStringLiteral("Üç"));
    ASSERT_TRUE(lines.post());
    ASSERT_TRUE(save()) << lines.lastError().text.toStdString();
    const QVariant key = header.value(QStringLiteral("BASID"));
    ASSERT_FALSE(key.isNull());
    EXPECT_EQ(count(QStringLiteral("SAVESATIR"), QStringLiteral("BASID = ?"), {key}), 3);
    EXPECT_FALSE(lines.hasPendingUpdates());

    // The lines on screen carry the keys the database gave them: changed and deleted at once.
    const int id = lines.fieldByName(QStringLiteral("SATIRID"))->index();
    ASSERT_FALSE(lines.rowValue(0, id).isNull());
    ASSERT_TRUE(lines.setCurrentRow(0));
    ASSERT_TRUE(lines.edit());
    lines.setValue(QStringLiteral("TUTAR"), 99.5);
    ASSERT_TRUE(lines.post());
    ASSERT_TRUE(lines.setCurrentRow(1));
    const QVariant deleted = lines.value(QStringLiteral("SATIRID"));
    ASSERT_TRUE(lines.deleteRecord());
    ASSERT_TRUE(lines.UpdateBatch()) << lines.lastError().text.toStdString();
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT TUTAR FROM SAVESATIR WHERE SATIRID = ?"),
                            {lines.rowValue(0, id)})
                         .toDouble(),
                     99.5);
    EXPECT_EQ(count(QStringLiteral("SAVESATIR"), QStringLiteral("SATIRID = ?"), {deleted}), 0);
    // The three saved lines, minus the one just deleted, leave two.
    EXPECT_EQ(count(QStringLiteral("SAVESATIR")), 2);
}

TEST_P(DataSetSaveTest, KeptLinesHoldTheHeaderAndSurviveASort)
{
    exec(QStringLiteral("INSERT INTO SAVEBAS (ADI) VALUES ('A'), ('B')"));
    header.eOrder = QStringLiteral("BASID");
    ASSERT_TRUE(header.open());
    ASSERT_TRUE(lines.open());
    addLine(QStringLiteral("ceviz"), 3);
    addLine(QStringLiteral("Çam"), 1);
    addLine(QStringLiteral("armut"), 2);

    // Moving the header would leave the lines under the wrong record.
    try {
        header.next();
        ADD_FAILURE() << "the header moved away from its kept lines";
    } catch (const EException &e) {
        EXPECT_EQ(e.message(), TDDSet::UnsentLinesText());
    }
    EXPECT_EQ(header.currentRow(), 0);

    // Sorted in memory, in Turkish order; nothing kept is lost.
    const int text = lines.fieldByName(QStringLiteral("ACIKLAMA"))->index();
    // sortRows reorders only the loaded rows in memory, and the kept lines stay pending through
    // the sort.
    ASSERT_TRUE(lines.sortRows(QStringLiteral("ACIKLAMA"), false));
    QStringList order;
    for (int row = 0; row < lines.loadedRowCount(); ++row)
        order.append(lines.rowValue(row, text).toString());
    EXPECT_EQ(order, (QStringList{QStringLiteral("armut"), QStringLiteral("ceviz"),
                                  QStringLiteral("Çam")}));
    EXPECT_TRUE(lines.hasPendingUpdates());
    ASSERT_TRUE(save());
    EXPECT_EQ(count(QStringLiteral("SAVESATIR"), QStringLiteral("BASID = ?"),
                    {header.value(QStringLiteral("BASID"))}),
              3);
    EXPECT_TRUE(header.next());
    // Moving to header B after the save shows B's lines, and B has none.
    EXPECT_EQ(lines.recordCount(), 0);
}

// A change is written only over what was read; another workstation's change in between is
// refused unless it touched other columns.
TEST_P(DataSetSaveTest, AChangeMadeMeanwhileByAnotherWorkstationIsNotOverwritten)
{
    exec(QStringLiteral("CREATE TABLE UYELER (UYEID %1 NOT NULL PRIMARY KEY, ADI %2, SOYAD %2, "
                        "TUTAR %3)")
             .arg(type(ColumnType::Integer), type(ColumnType::Text, 30), type(ColumnType::Money)));
    struct Case
    {
        const char *name;
        const char *otherChange; // run on the second connection while the row is edited
        const char *field;       // what this workstation changes
        QVariant value;
        bool refused;
    };
    // The other connection changes the row after this set has read it and before post. "empty
    // amount given" starts with a null TUTAR that the other connection sets to 5, so the edit from
    // null to 7 is refused. In "amount unchanged by others", SOYAD is rewritten with its own
    // value, so the row still matches what was read and 0.35 is saved.
    const QList<Case> cases{
        {"same column", "UPDATE UYELER SET ADI = 'Başka' WHERE UYEID = 1", "ADI",
         QStringLiteral("Benim"), true},
        {"other column", "UPDATE UYELER SET SOYAD = 'Başka' WHERE UYEID = 1", "ADI",
         QStringLiteral("Benim"), false},
        {"deleted", "DELETE FROM UYELER WHERE UYEID = 1", "ADI", QStringLiteral("Benim"), true},
        {"empty amount given", "UPDATE UYELER SET TUTAR = 5 WHERE UYEID = 1 AND TUTAR IS NULL",
         "TUTAR", 7.0, true},
        {"amount unchanged by others", "UPDATE UYELER SET SOYAD = SOYAD WHERE UYEID = 1", "TUTAR",
         0.35, false},
    };
    auto other = secondConnection(QStringLiteral("ikinci"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DELETE FROM UYELER"));
        // The starting TUTAR is null only in the refused amount case, and every other case starts
        // at 0.1.
        exec(QStringLiteral("INSERT INTO UYELER (UYEID, ADI, SOYAD, TUTAR) VALUES (1, 'Ali', "
                            "'Kaya', ?)"),
             {QString::fromLatin1(c.field) == QLatin1String("TUTAR") && c.refused ? QVariant()
                                                                                  : QVariant(0.1)});
        TDDSet ds;
        ds.eTableName = QStringLiteral("UYELER");
        ASSERT_TRUE(ds.open());
        ASSERT_TRUE(ds.edit());
        ds.setValue(QString::fromLatin1(c.field), c.value);
        SqlQuery change(*other);
        ASSERT_TRUE(change.exec(QString::fromLatin1(c.otherChange)))
            << change.failure().text.toStdString();
        EXPECT_EQ(ds.post(), !c.refused) << ds.lastError().text.toStdString();
        if (c.refused) {
            EXPECT_EQ(ds.lastError().text, TDDSet::ConflictText());
            EXPECT_TRUE(ds.lastError().text.contains(QStringLiteral("başka bir kullanıcı")));
            EXPECT_TRUE(ds.lastError().text.contains(QStringLiteral("değiştirmiş olabilir")));
            // A refused post keeps the set in Edit with the typed value still in place.
            EXPECT_EQ(ds.state(), TDDSet::State::Edit);
            EXPECT_EQ(ds.value(QString::fromLatin1(c.field)), c.value);
        } else {
            EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM UYELER WHERE UYEID = 1")
                                 .arg(QString::fromLatin1(c.field)))
                          .toString(),
                      c.value.toString());
        }
    }
    // The other column stayed as the other workstation wrote it.
    exec(QStringLiteral("UPDATE UYELER SET SOYAD = 'Başka'"));
    // SOYAD was changed before this set read the row, and posting a change to ADI must leave that
    // SOYAD value in place.
    TDDSet ds;
    ds.eTableName = QStringLiteral("UYELER");
    ASSERT_TRUE(ds.open());
    ASSERT_TRUE(ds.edit());
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("Son"));
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(scalar(QStringLiteral("SELECT SOYAD FROM UYELER")).toString(),
              QStringLiteral("Başka"));
}

TEST_P(DataSetSaveTest, ANumberThatCannotBeDrawnStopsTheSaveAndNeverStoresZero)
{
    createCariTable();
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ASSERT_TRUE(ds.open());
    // Renaming SAYACLAR makes every counter draw fail.
    exec(QStringLiteral("ALTER TABLE SAYACLAR RENAME TO SAYACLAR_YOK"));
    ASSERT_TRUE(ds.append());
    // append's draw fails, so CARIID stays null and one plain message is shown. The check compares
    // the message with CounterErrorText's text minus its last character.
    EXPECT_TRUE(ds.value(QStringLiteral("CARIID")).isNull());
    ASSERT_EQ(m_prompts.plains.size(), 1);
    EXPECT_TRUE(m_prompts.plains.first().startsWith(CounterErrorText(QString()).chopped(1)));
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("Numarasız"));
    // post tries the draw again and fails with the same text. The set stays in Insert, and no row
    // is written.
    EXPECT_FALSE(ds.post());
    EXPECT_TRUE(ds.lastError().text.startsWith(CounterErrorText(QString()).chopped(1)));
    EXPECT_EQ(ds.state(), TDDSet::State::Insert);
    EXPECT_EQ(count(QStringLiteral("DSKART")), 0);

    // The counter is back: the same save draws its number.
    exec(QStringLiteral("ALTER TABLE SAYACLAR_YOK RENAME TO SAYACLAR"));
    // The same pending insert now draws 1 and is saved.
    ASSERT_TRUE(ds.post()) << ds.lastError().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CARIID FROM DSKART")).toInt(), 1);
}

TEST_P(DataSetSaveTest, AfterTheServerDroppedTheConnectionTheNextNumberIsDrawnNormally)
{
    // Only PostgreSQL has a server session that another connection can end.
    if (backend() != DatabaseBackend::PostgreSQL)
        GTEST_SKIP() << "a file database has no server session to lose";
    createCariTable();
    TDDSet ds;
    ds.eTableName = QStringLiteral("DSKART");
    ASSERT_TRUE(ds.open());
    const int pid = scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    auto other = secondConnection(QStringLiteral("yeniden"));
    SqlQuery kill(*other);
    // The second connection ends the backend process that serves the data set's connection.
    ASSERT_TRUE(kill.exec(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid}));
    ASSERT_TRUE(ds.append());
    // The draw still yields 1 and post saves with no prompt shown, so the lost session is replaced
    // without the user seeing it.
    EXPECT_EQ(ds.value(QStringLiteral("CARIID")).toInt(), 1);
    ds.setValue(QStringLiteral("ADI"), QStringLiteral("İlk"));
    ASSERT_TRUE(ds.post()) << ds.lastError().text.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT CARIID FROM DSKART")).toInt(), 1);
    EXPECT_TRUE(m_prompts.allMessages().isEmpty())
        << m_prompts.allMessages().join('\n').toStdString();
}

INSTANTIATE_DB_TEST(DataSetSaveTest);
