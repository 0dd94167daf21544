/*
 * Renders shipped .FR3 designs against one fixed sale and checks the text of the resulting PDF.
 * SetUp builds the ledger schema and inserts the rows the reports join. These are a member account
 * and a cash account, a member, a contract with its plan, three instalment movements of which only
 * the first is collected, and an invoice with two lines. render opens a TDDSet on the given SQL
 * and loads the design from the shipped data folder. It links the data set as number 1, prepares
 * the report and returns its PDF text. Each test then looks for the strings that the design must
 * print.
 */
#include "ReportTestSupport.h"
#include "support/DbFixture.h"
#include "support/QtPrinters.h"

#include "business/shared/LedgerSchema.h"
#include "reports/ReportHost.h"
#include "reports/ReportSession.h"

#include "core/dataset/DDSet.h"
#include "core/settings/DataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace {

// Midnight of the given day, as the date columns store it.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// One sale: member Ayşe Yılmaz, contract S10041 with its plan and three transferred
// instalments (the first collected), and its sale invoice A-000123 with two lines.
class ShippedDesignsTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ResetReportSession();
        // The statement view, as the business module makes it at start-up.
        CreateLedgerSchema();
        // Account 501 is the member's and 900 the cash account; plan rows and movements point to
        // 900 through KASAID and CARIID2.
        exec(QStringLiteral("INSERT INTO KPM_CARI (CARIID, KODU, TIP, UNVANI, ADRES1, SEHIR, TEL1, "
                            "GSM) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
             {501, QStringLiteral("U-1001"), QStringLiteral("CARI"), QStringLiteral("Ayşe Yılmaz"),
              QStringLiteral("Çiçek Sk. 5"), QStringLiteral("İzmir"),
              QStringLiteral("0232 111 22 33"), QStringLiteral("0532 111 22 33")});
        exec(QStringLiteral("INSERT INTO KPM_CARI (CARIID, KODU, TIP, UNVANI) VALUES (?, ?, ?, ?)"),
             {900, QStringLiteral("K-01"), QStringLiteral("KASA"), QStringLiteral("Merkez Kasa")});
        // The member links to account 501, and its MID 1001 is the contract's UYEID.
        exec(QStringLiteral("INSERT INTO MISAFIR (MID, KODU, AD, SOYAD, KIMLIKNO, ADRES1, ADRES2, "
                            "SEHIR, TEL1, EMAIL, CARIID, DEREVOZIRA) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
             {1001, QStringLiteral("U-1001"), QStringLiteral("Ayşe"), QStringLiteral("Yılmaz"),
              QStringLiteral("12345678901"), QStringLiteral("Çiçek Sk. 5"),
              QStringLiteral("Karşıyaka"), QStringLiteral("İzmir"),
              QStringLiteral("0532 111 22 33"), QStringLiteral("ayse@example.com"), 501});
        exec(QStringLiteral("INSERT INTO DTODATIP (ID, ADI) VALUES (3, '2+1 Deniz Manzaralı')"));
        exec(QStringLiteral("INSERT INTO DTPERSONEL (ID, AD, SOYAD) VALUES (7, 'Mehmet', 'Kara')"));
        // Contract 41 ties together member 1001, salesperson 7, room type 3 and invoice 77, with a
        // sale price of 180000.5 over 12 instalments.
        exec(QStringLiteral("INSERT INTO DTKONTRAT2 (KONTRATID, UYEID, KONTRATNO, KONTRATTARIH, "
                            "SATICIID, SATISFIYAT, TAKSITSAYI, SATISDOVIZ, ODANO, BLOK, KAT, "
                            "DAIRENO, DTODATIPID, FATID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                            "?, ?, ?)"),
             {41, 1001, QStringLiteral("S10041"), day(2011, 3, 25), 7, 180000.5, 12,
              QStringLiteral("TL"), QStringLiteral("204"), 2, 1, 4, 3, 77});
        // One TURU 0 row for the down payment of 30000.5 and one TURU 1 row for 12 instalments of
        // 12500. Together they give 30000.5 + 12 * 12500 = 180000.5, the expected plan total.
        const char *plan = "INSERT INTO DTKONTRATODEMEPLAN (KONTRATID, TURU, TARIH, TAKSIT, TUTAR, "
                           "DOVIZ, KUR, KASAID) VALUES (41, ?, ?, ?, ?, 'TL', 1, 900)";
        exec(QString::fromLatin1(plan), {0, day(2011, 3, 25), 1, 30000.5});
        exec(QString::fromLatin1(plan), {1, day(2011, 4, 25), 12, 12500});
        // Three credits of 12500 in consecutive months, 37500 in all. GERCEKLESTI is 1 only for k
        // = 1, which is why "Ödendi" and "Evet" each appear once.
        for (int k = 1; k <= 3; ++k) {
            exec(
                QStringLiteral("INSERT INTO CARIISL (CARIID, CARIID2, TARIH, VADE, ACIKLAMA, "
                               "EVRAKNO, ISLTUR, BORC, ALACAK, DBORC, DALACAK, DOVIZ, "
                               "GERCEKLESTI, KONTRATID, FATCOUNTER) "
                               "VALUES (501, 900, ?, ?, ?, ?, '', 0, 12500, 0, 12500, 'TL', ?, 41, "
                               "77)"),
                {day(2011, 3 + k, 25), day(2011, 3 + k, 25),
                 QStringLiteral("S10041 nolu Satış Kontratının %1. Taksit Ödemesi").arg(k),
                 QStringLiteral("S10041 %1/12").arg(k), k == 1 ? 1 : 0});
        }
        // TOPLAM 152000 is the gross of both lines and SIND 290 their discounts. KDV is 18 % of
        // the 151710 net, 27307.8, and GTOPLAM is net plus VAT, 179017.8.
        exec(QStringLiteral("INSERT INTO FATURA (FATID, CARIID, TUR, FATNO, TARIH, VADE, UNVANI, "
                            "ADRES1, ADRES2, VD, VDNO, TOPLAM, SIND, KDV, GTOPLAM, DOVIZKODU) "
                            "VALUES (?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'TL')"),
             {77, 501, QStringLiteral("A-000123"), day(2011, 3, 25), day(2011, 4, 25),
              QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Çiçek Sk. 5"),
              QStringLiteral("Karşıyaka / İzmir"), QStringLiteral("Karşıyaka"),
              QStringLiteral("12345678901"), 152000, 290, 27307.8, 179017.8});
        // Totals as the invoice form computes them: 150 000 + 2 x 1 000 less 10 % and then 5 %.
        const char *line = "INSERT INTO FATISL (FATID, ACIKLAMA, ADET, FBIRIM, BFIYAT, SATIRIND, "
                           "SATIRIND2, KDV) VALUES (77, ?, ?, 'Adet', ?, ?, ?, 18)";
        exec(QString::fromLatin1(line),
             {QStringLiteral("Devre tatil hakkı - oda 204"), 1, 150000, 0, 0});
        // The combined discount is 1 - 0.9 * 0.95 = 0.145, which the invoice shows as 14,5, and
        // the line comes to 1.710,00.
        exec(QString::fromLatin1(line), {QStringLiteral("Yıllık aidat"), 2, 1000, 10, 5});
    }
    void TearDown() override
    {
        ResetReportSession();
        DbTest::TearDown();
    }

    // The shipped design of a form over `sql` (frDB, on its first row), as PDF text.
    QString render(const QString &form, const QString &design, const QString &sql,
                   int *pages = nullptr)
    {
        TDDSet dataSet;
        dataSet.setCommandText(sql);
        // A failed open is recorded with EXPECT, so rendering still runs and the string checks
        // report what is missing.
        EXPECT_TRUE(dataSet.open()) << dataSet.lastError().text.toStdString();
        ReportHost host;
        QString error;
        const QString path
            = QDir(ShippedDataFolder()).filePath(QStringLiteral("RPRTSR/%1/%2").arg(form, design));
        // A design that does not load or prepare gives an empty text, so every later string check
        // fails with the cause logged here.
        if (!host.load(path, &error)) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        // The data set lives on this stack frame; the host uses it only within this call.
        host.link(1, &dataSet);
        host.fillFixedObjects(true);
        if (!host.prepare(&error)) {
            ADD_FAILURE() << design.toStdString() << ": " << error.toStdString();
            return {};
        }
        if (pages)
            *pages = host.prepared()->pageCount();
        // The PDF is written under the test's home folder; KeepShot keeps a copy under the
        // design's base name.
        const QString text = PreparedPdfText(host, m_home->path());
        KeepShot(m_home->path() + QStringLiteral("/rapor.pdf"),
                 QFileInfo(design).completeBaseName() + QStringLiteral(".pdf"));
        return text;
    }

    // Each missing string is reported separately, along with the whole text.
    static void expectAll(const QString &text, const QStringList &wanted, const char *design)
    {
        for (const QString &value : wanted)
            EXPECT_TRUE(text.contains(value)) << design << " lacks " << value.toStdString() << "\n"
                                              << text.toStdString();
    }
};

// The amount in words comes from the 180000.5 price. The page footer uses the prepared page count,
// so the check holds whatever that count is.
TEST_P(ShippedDesignsTest, TheSaleContractPrintsTheContractOnScreen)
{
    int pages = 0;
    const QString text
        = render(QStringLiteral("FDTSozlesme2"), QStringLiteral("Satış Sözleşmesi.FR3"),
                 QStringLiteral("SELECT * FROM DTKONTRAT2 ORDER BY KONTRATID"), &pages);
    expectAll(text,
              {QStringLiteral("SATIŞ SÖZLEŞMESİ"), QStringLiteral("S10041"),
               QStringLiteral("25.03.2011"), QStringLiteral("Ayşe Yılmaz"),
               QStringLiteral("12345678901"), QStringLiteral("Karşıyaka"),
               QStringLiteral("Mehmet Kara"), QStringLiteral("2+1 Deniz Manzaralı"),
               QStringLiteral("204"), QStringLiteral("180.000,50 TL"),
               QStringLiteral("YüzSeksenBinTL-ElliKR"), QStringLiteral("PEŞİNAT"),
               QStringLiteral("30.000,50"), QStringLiteral("TAKSİT"), QStringLiteral("12.500,00"),
               QStringLiteral("150.000,00"), QStringLiteral("Plan Toplamı : 180.000,50"),
               QStringLiteral("cayma hakkını"), QStringLiteral("Sayfa 1 / %1").arg(pages)},
              "contract");
}

// Only the three transferred instalments are listed, 3 * 12500 = 37.500,00.
TEST_P(ShippedDesignsTest, ThePaymentPlanListsTheLinesAndTheTransferredInstalments)
{
    const QString text = render(QStringLiteral("FDTSozlesme2"), QStringLiteral("Ödeme Planı.FR3"),
                                QStringLiteral("SELECT * FROM DTKONTRAT2 ORDER BY KONTRATID"));
    expectAll(text,
              {QStringLiteral("ÖDEME PLANI"), QStringLiteral("S10041"),
               QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Plan Toplamı : 180.000,50"),
               QStringLiteral("S10041 1/12"), QStringLiteral("S10041 3/12"),
               QStringLiteral("25.06.2011"), QStringLiteral("Ödendi"), QStringLiteral("3 taksit"),
               QStringLiteral("Toplam : 37.500,00 TL")},
              "plan");
    EXPECT_EQ(text.count(QStringLiteral("Ödendi")), 1);
}

// The invoice prints its VADE column as the due date.
TEST_P(ShippedDesignsTest, TheSaleInvoiceShowsItsLinesTotalsAndWords)
{
    const QString text = render(QStringLiteral("FDTFatura"), QStringLiteral("Satış Faturası.FR3"),
                                QStringLiteral("SELECT * FROM FATURA ORDER BY FATID"));
    expectAll(text,
              {QStringLiteral("FATURA"), QStringLiteral("A-000123"), QStringLiteral("25.04.2011"),
               QStringLiteral("Ayşe Yılmaz"), QStringLiteral("Karşıyaka / İzmir"),
               QStringLiteral("Devre tatil hakkı - oda 204"), QStringLiteral("150.000,00"),
               QStringLiteral("Yıllık aidat"), QStringLiteral("14,5"), QStringLiteral("1.710,00"),
               QStringLiteral("152.000,00"), QStringLiteral("290,00"), QStringLiteral("151.710,00"),
               QStringLiteral("27.307,80"), QStringLiteral("179.017,80 TL"),
               QStringLiteral("YüzYetmişDokuzBinOnYediTL-SeksenKR")},
              "invoice");
    // In the pattern " +" means one or more spaces, so any gap between "Masraf" and "+0,00"
    // matches.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Ek İnd. ve Masraf +0,00"))));
    EXPECT_FALSE(text.contains(QStringLiteral("dahil")));
    // A retail invoice's prices hold the VAT: its total is the net total.
    exec(QStringLiteral("UPDATE FATURA SET TURADI = 'PERAKENDE', KDV = 23142.2, GTOPLAM = 151710"));
    const QString retail = render(QStringLiteral("FDTFatura"), QStringLiteral("Satış Faturası.FR3"),
                                  QStringLiteral("SELECT * FROM FATURA ORDER BY FATID"));
    expectAll(retail, {QStringLiteral("KDV (dahil)"), QStringLiteral("23.142,20")}, "retail");
}

// The invoice debit of 179017.8 is lowered by each 12500 credit to 166517.8, 154017.8 and
// 141517.8. The test expects four movements: the invoice and three instalments.
TEST_P(ShippedDesignsTest, TheStatementRunsItsBalance)
{
    const QString text
        = render(QStringLiteral("FCARIDETAY"), QStringLiteral("Hesap Ekstresi.FR3"),
                 QStringLiteral(
                     "SELECT * FROM QKPM_CARIISLEM WHERE CARIID = 501 ORDER BY TARIH, CARIISLID"));
    expectAll(text,
              {QStringLiteral("HESAP EKSTRESİ"), QStringLiteral("U-1001"),
               QStringLiteral("Ayşe Yılmaz"), QStringLiteral("0532 111 22 33"),
               QStringLiteral("A-000123"), QStringLiteral("179.017,80 (B)"),
               QStringLiteral("166.517,80 (B)"), QStringLiteral("154.017,80 (B)"),
               QStringLiteral("141.517,80 (B)"), QStringLiteral("4 hareket"),
               QStringLiteral("37.500,00")},
              "statement");
    EXPECT_EQ(text.count(QStringLiteral("141.517,80 (B)")), 2); // last row and the total
}

// Only movements of cash and bank accounts are listed, one per day in this data, so each day's
// group shows "1 kayıt".
TEST_P(ShippedDesignsTest, TheCollectionListGroupsByDay)
{
    const QString text = render(QStringLiteral("FPlan"), QStringLiteral("Tahsilat Listesi.FR3"),
                                QStringLiteral("SELECT * FROM QKPM_CARIISLEM WHERE CARITIP IN "
                                               "('KASA', 'BANKA') ORDER BY TARIH, CARIISLID"));
    expectAll(text,
              {QStringLiteral("TAHSİLAT LİSTESİ"), QStringLiteral("25.04.2011"),
               QStringLiteral("25.05.2011"), QStringLiteral("25.06.2011"),
               QStringLiteral("Merkez Kasa"), QStringLiteral("Ayşe Yılmaz"),
               QStringLiteral("S10041 2/12"), QStringLiteral("1 kayıt"),
               QStringLiteral("Genel Toplam"), QStringLiteral("37.500,00"),
               QStringLiteral("37.500,00 (B)")},
              "collections");
    EXPECT_EQ(text.count(QStringLiteral("Evet")), 1); // the one collected instalment
}

// Creates one instance of each TEST_P for every database the fixture provides.
INSTANTIATE_DB_TEST(ShippedDesignsTest);

} // namespace
