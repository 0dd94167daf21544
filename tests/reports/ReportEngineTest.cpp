/*
 * Tests the report engine on a database fixture. SetUp fills table SATIR with 120 rows in groups
 * A, B and C and opens them as m_rows. Each test links a dataset to a ReportHost under number 1
 * and prepares a design read from XML through prepare(), which keeps the error text in m_error. It
 * then checks the result as PDF text, as the positioned texts a RecordingCanvas records, or as
 * HTML. TearDown releases m_rows first, then resets the report session and the base fixture.
 */
#include "ReportTestSupport.h"
#include "support/DbFixture.h"
#include "support/QtPrinters.h"

#include "reports/ReportHost.h"
#include "reports/ReportSession.h"
#include "reports/engine/ReportData.h"
#include "reports/engine/ReportLayout.h"

#include "core/dataset/DDSet.h"

#include <QFile>
#include <QRegularExpression>

#include <memory>

namespace {

// A list of three groups of 40 rows: amounts 0.10, 0.20, ... add up exactly only in decimals.
const QString kListDesign = QStringLiteral(R"(<report>
  <page name="Page1" paper="A4" orientation="portrait" left="10" top="10" right="10" bottom="10">
    <band kind="reportTitle" name="ReportTitle1" height="30">
      <text name="Baslik" left="0" top="0" width="500" height="24" size="14">Satışlar</text>
    </band>
    <band kind="pageHeader" name="PageHeader1" height="20">
      <text name="Sayfa" left="500" top="0" width="218" height="18" halign="right">Sayfa [Page#] / [TotalPages#]</text>
    </band>
    <band kind="masterData" name="MasterData1" dataset="frDB" height="18">
      <text name="Kodu" left="0" top="0" width="100" height="18">[frDB."KODU"]</text>
      <text name="Tutar" left="300" top="0" width="120" height="18" format="%2.2n" halign="right">[frDB."TUTAR"]</text>
      <text name="Bakiye" left="450" top="0" width="120" height="18" format="%2.2n" halign="right">[SUM(frDB."TUTAR",MasterData1)]</text>
      <band kind="header" name="Header1" height="20" reprint="1">
        <text name="BKodu" left="0" top="0" width="100" height="18" bold="1">Kodu</text>
      </band>
      <band kind="groupHeader" name="GroupHeader1" height="20" condition="frDB.&quot;GRUP&quot;">
        <text name="GMemo" left="0" top="0" width="300" height="18">Grup [frDB."GRUP"]</text>
        <band kind="groupFooter" name="GroupFooter1" height="20">
          <text name="GToplam" left="0" top="0" width="420" height="18" halign="right" format="%2.2n">Toplam [frDB."GRUP"]: [SUM(&lt;frDB."TUTAR"&gt;,MasterData1)]</text>
          <text name="GSayi" left="430" top="0" width="120" height="18">[COUNT(MasterData1)] satır</text>
        </band>
      </band>
      <band kind="footer" name="Footer1" height="20">
        <text name="Genel" left="0" top="0" width="420" height="18" halign="right" format="%2.2n">Genel Toplam: [SUM(frDB."TUTAR",MasterData1)]</text>
      </band>
    </band>
    <band kind="pageFooter" name="PageFooter1" height="20">
      <text name="SayfaToplam" left="0" top="0" width="420" height="18" format="%2.2n">Sayfa toplamı: [SUM(frDB."TUTAR",MasterData1)]</text>
    </band>
  </page>
</report>)");

// Fixture shared by every test below. SetUp gives each test the same 120 SATIR rows, opened
// ordered by ID in m_rows.
class ReportEngineTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // When the base fixture failed or skipped there is no database to use, so table creation
        // and inserts are not attempted.
        if (HasFatalFailure() || IsSkipped())
            return;
        // Each test starts from a reset report session, and TearDown resets it again.
        ResetReportSession();
        exec(QStringLiteral("CREATE TABLE SATIR (ID INTEGER NOT NULL PRIMARY KEY, GRUP VARCHAR(5), "
                            "KODU VARCHAR(20), TUTAR NUMERIC(19,4))"));
        // IDs run from 1 to 120 across the groups, and KODU is K plus the ID padded to three
        // digits: ID 5 gives K005, ID 120 gives K120. TUTAR is i / 10, so each group holds 0.1,
        // 0.2, ... 4.0, which is 0.1 × (40 × 41 / 2) = 82 per group and 246 in all.
        int id = 0;
        for (const QString &group :
             {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            for (int i = 1; i <= 40; ++i) {
                ++id;
                exec(
                    QStringLiteral("INSERT INTO SATIR (ID, GRUP, KODU, TUTAR) VALUES (?, ?, ?, ?)"),
                    {id, group, QStringLiteral("K%1").arg(id, 3, 10, QLatin1Char('0')), i / 10.0});
            }
        }
        // Ordering by ID keeps each GRUP value's 40 rows together, so each group header condition
        // sees one run per group.
        m_rows = openSet(QStringLiteral("SELECT * FROM SATIR ORDER BY ID"));
    }
    void TearDown() override
    {
        // The dataset is destroyed before the session reset and before DbTest::TearDown, the
        // reverse of the order SetUp built things in.
        m_rows.reset();
        ResetReportSession();
        DbTest::TearDown();
    }

    // Uses EXPECT rather than ASSERT, so a set that fails to open is still returned and the test
    // goes on. The failure message carries the set's last error text.
    std::unique_ptr<TDDSet> openSet(const QString &sql)
    {
        auto set = std::make_unique<TDDSet>();
        set->setCommandText(sql);
        EXPECT_TRUE(set->open()) << set->lastError().text.toStdString();
        return set;
    }

    // Replaces the host's design with the parsed XML and runs host.prepare. The error text is kept
    // in m_error, so callers can print it on failure or check its content when failure is the
    // expected outcome.
    bool prepare(ReportHost &host, const QString &xml)
    {
        host.design = DesignFromXml(xml);
        QString error;
        const bool ok = host.prepare(&error);
        m_error = error;
        return ok;
    }

    std::unique_ptr<TDDSet> m_rows;
    QString m_error;
};

// Prints the three-group list to PDF and checks page numbering, group and grand totals, the
// running balance, the repeated column header and the page totals against the sums worked out in
// SetUp.
TEST_P(ReportEngineTest, GroupsTotalsAndPagesOfAList)
{
    ReportHost host;
    host.link(1, m_rows.get());
    ASSERT_TRUE(prepare(host, kListDesign)) << m_error.toStdString();
    const int pages = host.prepared()->pageCount();
    // 120 detail rows plus group bands on A4 need at least three pages.
    ASSERT_GE(pages, 3);
    const QString text = PreparedPdfText(host, m_home->path());
    // Both the first page and the last page must show the final page count after the slash.
    EXPECT_TRUE(text.contains(QStringLiteral("Sayfa 1 / %1").arg(pages)));
    EXPECT_TRUE(text.contains(QStringLiteral("Sayfa %1 / %1").arg(pages)));
    // 0.1 + 0.2 + ... + 4.0 is 82 exactly; the three groups 246.
    for (const QString &group : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})
        EXPECT_TRUE(QRegularExpression(QStringLiteral("Toplam %1: 82,00\\s+40 satır").arg(group))
                        .match(text)
                        .hasMatch())
            << group.toStdString();
    // Numbers are expected with a comma as the decimal separator, as the %2.2n format prints them
    // in this PDF text.
    EXPECT_TRUE(text.contains(QStringLiteral("Genel Toplam: 246,00")));
    // The running balance of the last row is the grand total.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("K120\\s+4,00\\s+246,00")).match(text).hasMatch());
    // The column header comes again on every page; page totals add up to the grand total.
    EXPECT_EQ(text.count(QStringLiteral("Kodu")), pages);
    // The page footer's total is summed over all pages. The sum must come back to the grand total
    // 246.
    double pageTotals = 0;
    const QRegularExpression pageTotal(QStringLiteral("Sayfa toplamı: ([0-9.,]+)"));
    for (auto it = pageTotal.globalMatch(text); it.hasNext();)
        pageTotals += it.next()
                          .captured(1)
                          .remove(QLatin1Char('.'))
                          .replace(QLatin1Char(','), QLatin1Char('.'))
                          .toDouble();
    // The tolerance is tiny because the printed totals have two decimals and add up to exactly
    // 246.
    EXPECT_NEAR(pageTotals, 246.0, 1e-9);
}

// Checks that rendering one page on its own, which starts from a kept position, draws the same
// texts at the same places as that page in a full run.
TEST_P(ReportEngineTest, APageAskedForAloneLooksAsInTheWholeRun)
{
    ReportHost host;
    host.link(1, m_rows.get());
    // Small pages: many of them, so that some lie beyond the first kept positions.
    QString xml = kListDesign;
    // A custom 150 × 60 landscape paper leaves room for only a few rows per page, so the run has
    // many pages.
    xml.replace(QStringLiteral("paper=\"A4\" orientation=\"portrait\""),
                QStringLiteral("paper=\"custom\" width=\"150\" height=\"60\" "
                               "orientation=\"landscape\""));
    ASSERT_TRUE(prepare(host, xml)) << m_error.toStdString();
    PreparedReport &report = *host.prepared();
    const int pages = report.pageCount();
    // More than two checkpoint intervals of pages, so the test reaches pages past the second kept
    // position.
    ASSERT_GT(pages, 2 * ReportCheckpointInterval);
    // The report keeps at most one position per interval plus one: with 45 pages and an interval
    // of 10 that is at most 5.
    EXPECT_LE(report.keptPositions(), pages / ReportCheckpointInterval + 1);
    RecordingCanvas whole;
    ASSERT_TRUE(report.renderAll(whole, {}));
    ASSERT_EQ(int(whole.pages.size()), pages);
    // The pages chosen are the first page, the last page before a checkpoint boundary, the
    // boundary itself, a page a few past it, and the last page.
    for (int page : {0, ReportCheckpointInterval - 1, ReportCheckpointInterval,
                     ReportCheckpointInterval + 3, pages - 1}) {
        RecordingCanvas alone;
        ASSERT_TRUE(report.renderPage(page, alone));
        ASSERT_EQ(alone.pages.size(), 1u);
        // Compares the full "x,y text" lists, so a page drawn alone must match in both position
        // and content.
        EXPECT_EQ(alone.pages.front(), whole.pages.at(page)) << "page " << page;
    }
}

// A detail query whose :KODU parameter takes the current master row's KODU each time.
TEST_P(ReportEngineTest, DetailQueriesGetTheMastersValuesBound)
{
    exec(QStringLiteral("CREATE TABLE KISI (KODU VARCHAR(20), ADI VARCHAR(30))"));
    exec(QStringLiteral("CREATE TABLE NOTLAR (KODU VARCHAR(20), NOTU VARCHAR(40), SIRA INTEGER)"));
    // The code O'Brien holds a single quote. Its notes are found only if that value reaches the
    // detail query unchanged.
    exec(QStringLiteral("INSERT INTO KISI VALUES ('O''Brien', 'Tırnaklı'), ('X1', 'Düz')"));
    exec(QStringLiteral(
        "INSERT INTO NOTLAR VALUES ('O''Brien', 'ilk not', 1), ('O''Brien', 'ikinci not', 2), "
        "('X1', 'düz not', 1)"));
    // Ordered by KODU, 'O''Brien' sorts before 'X1', so Tırnaklı prints first.
    auto people = openSet(QStringLiteral("SELECT * FROM KISI ORDER BY KODU"));
    ReportHost host;
    host.link(1, people.get());
    ASSERT_TRUE(prepare(host, QStringLiteral(R"(<report>
      <query name="qNot" master="frDB">SELECT NOTU FROM NOTLAR WHERE KODU = :KODU ORDER BY SIRA</query>
      <page name="Page1">
        <band kind="masterData" name="MasterData1" dataset="frDB" height="20">
          <text name="Ad" left="0" top="0" width="300" height="18">Kişi [frDB."ADI"]</text>
          <band kind="detailData" name="DetailData1" dataset="qNot" height="18">
            <text name="Not" left="40" top="0" width="300" height="18">- [Line#]. [NOTU]</text>
          </band>
        </band>
      </page></report>)")))
        << m_error.toStdString();
    RecordingCanvas canvas;
    ASSERT_TRUE(host.prepared()->renderAll(canvas, {}));
    // [Line#] restarts at 1 under each master row, as "- 1. düz not" under the second person
    // shows.
    EXPECT_EQ(canvas.texts(0),
              (QStringList{QStringLiteral("Kişi Tırnaklı"), QStringLiteral("- 1. ilk not"),
                           QStringLiteral("- 2. ikinci not"), QStringLiteral("Kişi Düz"),
                           QStringLiteral("- 1. düz not")}));
}

// Checks linking a detail SQL held in the SQLD variable to the master through the MFIELD and
// DFIELD variables. With either one missing, an info message appears and the detail is printed
// unfiltered.
TEST_P(ReportEngineTest, TheDetailVariablesLinkByFieldsOrWarnAndStillRun)
{
    exec(QStringLiteral("CREATE TABLE BASLIK (FATID INTEGER, FATNO VARCHAR(10))"));
    exec(QStringLiteral("CREATE TABLE KALEM (FATID INTEGER, ACIKLAMA VARCHAR(20))"));
    exec(QStringLiteral("INSERT INTO BASLIK VALUES (1, 'F-1'), (2, 'F-2')"));
    exec(QStringLiteral("INSERT INTO KALEM VALUES (1, 'birinci'), (2, 'ikinci'), (2, 'üçüncü')"));
    auto invoices = openSet(QStringLiteral("SELECT * FROM BASLIK ORDER BY FATID"));
    // %1 receives each case's variable XML. The empty case inserts nothing.
    const QString design = QStringLiteral(R"(<report>
      <variable name="SQLD">SELECT * FROM KALEM ORDER BY ACIKLAMA</variable>%1
      <page name="Page1">
        <band kind="masterData" name="MasterData1" dataset="frDB" height="20">
          <text name="No" left="0" top="0" width="200" height="18">[frDB."FATNO"]</text>
          <band kind="detailData" name="DetailData1" dataset="frDB2" height="18">
            <text name="Kalem" left="40" top="0" width="300" height="18">[frDB2."ACIKLAMA"]</text>
          </band>
        </band>
      </page></report>)");
    // Each case gives the variables to add, the texts expected on page 0, and the info messages
    // expected.
    struct Case
    {
        const char *variables;
        QStringList texts;
        QStringList infos;
    } cases[] = {
        {R"(<variable name="MFIELD">FATID</variable><variable name="DFIELD">FATID</variable>)",
         {QStringLiteral("F-1"), QStringLiteral("birinci"), QStringLiteral("F-2"),
          QStringLiteral("ikinci"), QStringLiteral("üçüncü")},
         {}},
        // Without MFIELD the message comes and every detail row prints under each invoice.
        {"",
         {QStringLiteral("F-1"), QStringLiteral("birinci"), QStringLiteral("ikinci"),
          QStringLiteral("üçüncü"), QStringLiteral("F-2"), QStringLiteral("birinci"),
          QStringLiteral("ikinci"), QStringLiteral("üçüncü")},
         {QStringLiteral("Detay SQL İçin Master Field Tanımlayınız : MFIELD ?")}},
        {R"(<variable name="MFIELD">FATID</variable>)",
         {QStringLiteral("F-1"), QStringLiteral("birinci"), QStringLiteral("ikinci"),
          QStringLiteral("üçüncü"), QStringLiteral("F-2"), QStringLiteral("birinci"),
          QStringLiteral("ikinci"), QStringLiteral("üçüncü")},
         {QStringLiteral("Detay SQL İçin Detay Field Tanımlayınız  : DFIELD ?")}},
    };
    for (const Case &c : cases) {
        // Messages collected for the previous case are cleared, so each case compares only its own
        // messages.
        m_prompts.infos.clear();
        ReportHost host;
        host.link(1, invoices.get());
        host.useDetailVariables = true;
        ASSERT_TRUE(prepare(host, design.arg(QString::fromUtf8(c.variables))))
            << m_error.toStdString();
        RecordingCanvas canvas;
        ASSERT_TRUE(host.prepared()->renderAll(canvas, {}));
        EXPECT_EQ(canvas.texts(0), c.texts) << c.variables;
        EXPECT_EQ(m_prompts.infos, c.infos) << c.variables;
    }
}

// Each design must fail in prepare with an error naming the bad query, item, field or dataset.
TEST_P(ReportEngineTest, ADesignRunsOnlySingleSelectsAndNamesItsFaults)
{
    struct Case
    {
        QString body;
        QString message;
    } cases[] = {
        {QStringLiteral(R"(<query name="qKotu">SELECT 1 AS A; DELETE FROM SATIR</query>)"),
         QStringLiteral("qKotu tek bir SELECT")},
        {QStringLiteral(R"(<query name="qKotu">DELETE FROM SATIR</query>)"),
         QStringLiteral("qKotu tek bir SELECT")},
        {QStringLiteral(
             R"(<page name="P"><band kind="masterData" name="MasterData1" dataset="frDB" height="18">
            <text name="Hatali" left="0" top="0" width="100" height="18">[SUM(frDB."TUTAR")]</text></band></page>)"),
         QStringLiteral("Hatali")},
        {QStringLiteral(
             R"(<page name="P"><band kind="masterData" name="MasterData1" dataset="frDB" height="18">
            <text name="Yok" left="0" top="0" width="100" height="18">[frDB."OLMAYAN"]</text></band></page>)"),
         QStringLiteral("OLMAYAN")},
        {QStringLiteral(
             R"(<page name="P"><band kind="masterData" name="MasterData1" dataset="frDB9" height="18"/></page>)"),
         QStringLiteral("frDB9")},
    };
    for (const Case &c : cases) {
        ReportHost host;
        host.link(1, m_rows.get());
        EXPECT_FALSE(
            prepare(host, QStringLiteral("<report>") + c.body + QStringLiteral("</report>")))
            << c.body.toStdString();
        EXPECT_TRUE(m_error.contains(c.message)) << m_error.toStdString();
    }
    // All 120 rows are still present afterwards, so neither DELETE statement was executed.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SATIR")).toInt(), 120);
}

// Checks a band limited to the current record, and a three-column label layout followed by a
// summary band.
TEST_P(ReportEngineTest, TheCurrentRecordAndLabelsInColumns)
{
    // Row index 4 is ID 5, so the current-range band prints only K005.
    ASSERT_TRUE(m_rows->setCurrentRow(4));
    ReportHost host;
    host.link(1, m_rows.get());
    ASSERT_TRUE(prepare(host, QStringLiteral(R"(<report><page name="P">
        <band kind="masterData" name="MasterData1" dataset="frDB" range="current" height="20">
          <text name="Tek" left="0" top="0" width="200" height="18">Kayıt [frDB."KODU"]</text>
        </band></page></report>)")))
        << m_error.toStdString();
    RecordingCanvas current;
    ASSERT_TRUE(host.prepared()->renderAll(current, {}));
    EXPECT_EQ(current.texts(0), QStringList{QStringLiteral("Kayıt K005")});

    // The same host is prepared again with a seven-row dataset linked under the same number.
    auto seven = openSet(QStringLiteral("SELECT * FROM SATIR WHERE ID <= 7 ORDER BY ID"));
    host.link(1, seven.get());
    ASSERT_TRUE(prepare(host, QStringLiteral(R"(<report><page name="P" left="10" top="10">
        <band kind="masterData" name="MasterData1" dataset="frDB" columns="3" columnWidth="200" columnGap="10" height="50">
          <text name="Etiket" left="0" top="0" width="200" height="18">[frDB."KODU"]</text>
        </band>
        <band kind="reportSummary" name="Ozet" height="20">
          <text name="Son" left="0" top="0" width="200" height="18">son</text>
        </band></page></report>)")))
        << m_error.toStdString();
    RecordingCanvas labels;
    ASSERT_TRUE(host.prepared()->renderAll(labels, {}));
    // Across first, then down; the summary under the last, unfilled row.
    const int left = qRound(10 * 96 / 25.4);
    // The top margin is also 10 mm, so it gives the same pixel value.
    const int top = left;
    QStringList expected;
    // The column step is columnWidth + columnGap = 210, and the row step is the band height 50.
    // Label i = 4 lands at 38 + 210 = 248, 38 + 50 = 88.
    for (int i = 0; i < 7; ++i)
        expected.append(QStringLiteral("%1,%2 K%3")
                            .arg(left + (i % 3) * 210)
                            .arg(top + (i / 3) * 50)
                            .arg(i + 1, 3, 10, QLatin1Char('0')));
    // Seven labels fill rows 0 to 2, with only K007 in the last row. The summary starts below that
    // row, at 38 + 3 × 50 = 188.
    expected.append(QStringLiteral("%1,%2 son").arg(left).arg(top + 150));
    EXPECT_EQ(labels.pages.front(), expected);
}

// Writes the list as HTML and checks for one page element per prepared page, the grand total, and
// K120 as an element's whole text.
TEST_P(ReportEngineTest, HtmlHoldsThePagesAndTheirValues)
{
    ReportHost host;
    host.link(1, m_rows.get());
    ASSERT_TRUE(prepare(host, kListDesign)) << m_error.toStdString();
    const QString path = m_home->path() + QStringLiteral("/rapor.html");
    QString error;
    ASSERT_TRUE(WriteReportHtml(*host.prepared(), path, QStringLiteral("Satışlar"), &error))
        << error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), host.prepared()->pageCount());
    EXPECT_TRUE(html.contains(QStringLiteral("Genel Toplam: 246,00")));
    EXPECT_TRUE(html.contains(QStringLiteral(">K120<")));
}

// Registers the parameterised tests with the database fixture's instantiation.
INSTANTIATE_DB_TEST(ReportEngineTest);

} // namespace
