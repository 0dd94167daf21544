/*
 * Tests the report windows and dialogs against a database fixture. SetUp registers the report
 * windows, installs a RecordingReportWindows so that previews turn into PDF text, and fills SATIR
 * with 150 rows. Modal dialogs are driven by callbacks queued with OnNextModal before the action
 * that opens them, and user prompts are answered from the m_prompts queues. The tests cover the
 * report chooser's file handling, the output-kind and choice dialogs, page navigation and saving
 * in the preview, and design edits saved to a file.
 */
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include "ModalDriver.h"

#include "reports/ReportSession.h"
#include "reports/engine/DefaultDesign.h"
#include "reports/ui/ChoiceDialogs.h"
#include "reports/ui/FastReport3.h"
#include "reports/ui/FormReports.h"
#include "reports/ui/RaporSec.h"
#include "reports/ui/ReportDesigner.h"
#include "reports/ui/ReportOutputDialogs.h"
#include "reports/ui/ReportPageView.h"
#include "reports/ui/ReportWindows.h"
#include "support/DbFixture.h"
#include "support/QtPrinters.h"

#include "core/PasswordHash.h"
#include "core/Session.h"
#include "core/dataset/DDSet.h"
#include "core/settings/Config.h"
#include "core/settings/Paths.h"
#include "stdforms/ui/StdDev.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Windows are kept as pictures when $DEREVOZIRA_SHOTS names a folder.
void keepPicture(QWidget *window, const QString &name)
{
    // Nothing is saved when the variable is unset or empty.
    const QString folder = qEnvironmentVariable("DEREVOZIRA_SHOTS");
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + name);
}

// range="current" prints only the dataset's current record, so each run shows the record it was
// started on.
const QByteArray kRowDesign = QByteArrayLiteral(R"(<report><page name="Page1">
  <band kind="masterData" name="MasterData1" dataset="frDB" range="current" height="20">
    <text name="Kayit" left="0" top="0" width="400" height="18">Kayıt [frDB."KODU"] [frDB."ADI"]</text>
  </band></page></report>)");

// A TFStdDev form over SATIR ordered by KODU. Its object name matches the RPRTSR/FSatirListe
// folder and the name passed to RegisterFormReport in the chooser test.
class TFSatirListe : public TFStdDev
{
public:
    TFSatirListe()
    {
        setObjectName(QStringLiteral("FSatirListe"));
        setWindowTitle(QStringLiteral("Satır Listesi"));
        tDBG->eTableName = QStringLiteral("SATIR");
        tDBG->eOrder = QStringLiteral("KODU");
    }
};

// Fixture for the window tests. It installs the recording windows and builds a 150-row SATIR table
// keyed by KODU.
class ReportEngineWindowTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ResetReportSession();
        // The report windows are registered before the recording windows are created. The
        // recording constructor makes itself the current ReportWindows.
        RegisterReportWindows();
        m_windows = std::make_unique<RecordingReportWindows>(m_home->path());
        exec(QStringLiteral("CREATE TABLE SATIR (KODU VARCHAR(10) NOT NULL PRIMARY KEY, "
                            "ADI VARCHAR(30), TUTAR NUMERIC(19,4))"));
        // KODU runs K000 to K149 with zero padding, so ordering by KODU matches insertion order,
        // and TUTAR is i × 1.5.
        for (int i = 0; i < 150; ++i)
            exec(QStringLiteral("INSERT INTO SATIR (KODU, ADI, TUTAR) VALUES (?, ?, ?)"),
                 {QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')),
                  QStringLiteral("Ürün %1").arg(i), i * 1.5});
    }
    void TearDown() override
    {
        // Destroying the recorder calls SetReportWindows(nullptr), so no test leaves the fixture's
        // recorder installed. Text outputs that a test installed are cleared the same way.
        m_windows.reset();
        SetTextReportOutputs(nullptr);
        ResetReportSession();
        DbTest::TearDown();
    }

    // Creates any missing folders first. A failed open ends only this helper, through the ASSERT.
    void writeDesign(const QString &path, const QByteArray &xml)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
    }

    std::unique_ptr<RecordingReportWindows> m_windows;
};

// Drives the report chooser from the form's print action. It checks one preview per selected row,
// then copies, deletes and renames design files, fixes a printer, and at a lower user level checks
// the hidden panel and the file list.
TEST_P(ReportEngineWindowTest, TheChooserRunsADesignForEachSelectedRowAndManagesTheFiles)
{
    const QString folder = ProgramFolder(QStringLiteral("RPRTSR/FSatirListe"));
    writeDesign(folder + QStringLiteral("Satir.FR3"), kRowDesign);
    writeDesign(folder + QStringLiteral("Diger.FR3"), kRowDesign);
    // Satir.FR3 is registered as the form's report, and the chooser is expected to preselect it.
    RegisterFormReport(QStringLiteral("FSatirListe"), QStringLiteral("Satir.FR3"));
    // At level 9 the chooser shows TasPanel. The later run at level 3 expects it hidden.
    UserLevel = 9;
    TFSatirListe form;
    form.show();
    ASSERT_TRUE(form.tDBG->isActive());
    // Rows 0 and 2 are selected, which are K000 and K002 in KODU order, giving two previews.
    form.DBG->selectRow(0);
    form.DBG->selectionModel()->select(form.DBG->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QStringList files;
    QString fixedPrinter;
    // This callback runs when AYazdir opens the chooser modally. All chooser actions happen inside
    // it, before reject closes it.
    OnNextModal([&](QWidget *dialog) {
        auto *chooser = qobject_cast<TFRaporSec *>(dialog);
        ASSERT_NE(chooser, nullptr);
        keepPicture(chooser, QStringLiteral("chooser.png"));
        EXPECT_EQ(chooser->windowTitle(), QStringLiteral("Rapor Seç"));
        EXPECT_TRUE(chooser->TasPanel->isVisible());
        EXPECT_EQ(chooser->setup_altdizin(), QStringLiteral("RPRTSR/FSatirListe"));
        EXPECT_EQ(chooser->RFLB->currentItem()->text(), QStringLiteral("Satir.FR3"));
        // Previewing on screen runs kRowDesign once per selected row. The copy that follows is
        // named "Satir.FR3 Kopya 1".
        chooser->BtnEkran->click();
        chooser->BtnKopyala->click();
        chooser->selectFile(QStringLiteral("Diger.FR3"));
        // The queued Yes answers the delete confirmation. The file ends up in SIL as "Diger.FR3
        // Sil-1".
        m_prompts.answers = {UserPrompts::Answer::Yes};
        chooser->BtnSil->click();
        chooser->selectFile(QStringLiteral("Satir.FR3 Kopya 1"));
        m_prompts.texts = {QStringLiteral("Kopya.FR3")};
        chooser->BtnAdDegistir->click();
        for (int i = 0; i < chooser->RFLB->count(); ++i)
            files.append(chooser->RFLB->item(i)->text());
        // Fixing the printer stores it in the station config under the host name plus " Std
        // Yazıcı". It is read back here, while the chooser is still open.
        chooser->CBPrinter->setCurrentText(QStringLiteral("Ofis Yazıcısı"));
        chooser->BtnSabitle->click();
        fixedPrinter
            = ReadStationConfig(QStringLiteral("StdPrinter"),
                                m_sdm->HostName + QStringLiteral(" Std Yazıcı"), QString());
        chooser->reject();
    });
    form.AYazdir->trigger();
    // One preview per selected row, each on its own record.
    ASSERT_EQ(m_windows->texts.size(), 2);
    EXPECT_TRUE(m_windows->texts.at(0).contains(QStringLiteral("Kayıt K000 Ürün 0")));
    EXPECT_TRUE(m_windows->texts.at(1).contains(QStringLiteral("Kayıt K002 Ürün 2")));
    // Diger.FR3 is gone and the copy is now named Kopya.FR3, listed before Satir.FR3.
    EXPECT_EQ(files, (QStringList{QStringLiteral("Kopya.FR3"), QStringLiteral("Satir.FR3")}));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("SIL/Diger.FR3 Sil-1")));
    EXPECT_EQ(fixedPrinter, QStringLiteral("Ofis Yazıcısı"));
    // A removed registered design comes back from the shipped ones only when it was shipped.
    QFile::remove(folder + QStringLiteral("Satir.FR3"));
    UserLevel = 3;
    OnNextModal([](QWidget *dialog) {
        auto *chooser = qobject_cast<TFRaporSec *>(dialog);
        ASSERT_NE(chooser, nullptr);
        EXPECT_FALSE(chooser->TasPanel->isVisible()); // below level 5
        // Only one file is listed: the removed Satir.FR3 is not restored.
        EXPECT_EQ(chooser->RFLB->count(), 1);
        chooser->reject();
    });
    form.AYazdir->trigger();
}

// Checks the output-kind dialog, the check-all list dialog and the form chooser, including its
// password-guarded edit button.
TEST_P(ReportEngineWindowTest, TheOutputKindAndTheChoiceDialogs)
{
    // Output kind 3 is preselected when the dialog opens.
    OutputKind() = 3;
    {
        TFLCTuru dialog;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Çıktı Türünü Seçiniz"));
        EXPECT_TRUE(dialog.Choices->button(3)->isChecked());
        EXPECT_EQ(dialog.Choices->button(5)->text(), QStringLiteral("&6-Fast Report 3"));
        // Choosing 1 and confirming with BtnRaporla accepts the dialog and stores 1 as the output
        // kind.
        OnNextModal([](QWidget *shown) {
            auto *kinds = static_cast<TFLCTuru *>(shown);
            kinds->Choices->button(1)->click();
            kinds->BtnRaporla->click();
        });
        EXPECT_EQ(dialog.showModal(), QDialog::Accepted);
        EXPECT_EQ(OutputKind(), 1);
    }
    // Choosing 4 and closing with BtnKapat makes AskOutputKind return false and leaves the stored
    // kind at 1.
    OnNextModal([](QWidget *shown) {
        auto *kinds = static_cast<TFLCTuru *>(shown);
        kinds->Choices->button(4)->click();
        kinds->BtnKapat->click();
    });
    EXPECT_FALSE(AskOutputKind());
    EXPECT_EQ(OutputKind(), 1);

    TFLCSecim list;
    list.setItems({QStringLiteral("MERKEZ"), QStringLiteral("ŞUBE 1"), QStringLiteral("ŞUBE 2")},
                  {QStringLiteral("ŞUBE 1")});
    EXPECT_EQ(list.checkedItems(), QStringList{QStringLiteral("ŞUBE 1")});
    // CBTumu checks all three items when set and clears them all when unset.
    list.CBTumu->setChecked(true);
    EXPECT_EQ(list.checkedItems().size(), 3);
    list.CBTumu->setChecked(false);
    EXPECT_TRUE(list.checkedItems().isEmpty());

    // Edits are recorded here instead of opening a real editor.
    RecordingTextOutputs outputs;
    SetTextReportOutputs(&outputs);
    TFRPFSec forms;
    forms.LB->addItems({QStringLiteral("Fatura"), QStringLiteral("Makbuz")});
    forms.LDosya->setText(ProgramFolder(QStringLiteral("Tsr")) + QStringLiteral("FFatura.Rpf"));
    // On opening, the first row is current and the list has focus. The post button returns
    // Prepare, and reject returns Cancelled.
    OnNextModal([](QWidget *shown) {
        auto *dialog = static_cast<TFRPFSec *>(shown);
        EXPECT_EQ(dialog->LB->currentRow(), 0);
        EXPECT_EQ(dialog->focusWidget(), dialog->LB);
        dialog->postButton()->click();
    });
    EXPECT_EQ(forms.exec(), TFRPFSec::Prepare);
    OnNextModal([](QWidget *shown) { static_cast<TFRPFSec *>(shown)->reject(); });
    EXPECT_EQ(forms.exec(), TFRPFSec::Cancelled);
    // The system password is stored as a hash of "s1". The prompts answer with a wrong password
    // first and then the right one.
    WriteConfig(QStringLiteral("Sistem"), QStringLiteral("Sistem Şifresi"),
                HashPassword(QStringLiteral("s1")).value());
    m_prompts.texts = {QStringLiteral("yanlış"), QStringLiteral("s1")};
    forms.BtnYeni->click();
    // After the wrong password, nothing is opened for editing. After the right one, the LDosya
    // path is opened.
    EXPECT_TRUE(outputs.edited.isEmpty());
    forms.BtnYeni->click();
    EXPECT_EQ(outputs.edited, forms.LDosya->text());
}

// Builds a report from the default design with one added field, opens it in the preview window,
// steps through pages and zoom, and writes it to PDF.
TEST_P(ReportEngineWindowTest, ThePreviewTurnsPagesAndSavesTheReport)
{
    TDDSet rows;
    rows.setCommandText(QStringLiteral("SELECT * FROM SATIR ORDER BY KODU"));
    ASSERT_TRUE(rows.open());
    ReportHost host;
    host.design = DefaultReportDesign();
    ReportItem *title = host.design.findItem(QStringLiteral("Memo1"));
    title->props.insert(QStringLiteral("text"), QStringLiteral("Satır Listesi"));
    ReportBand *master = host.design.findBand(QStringLiteral("MasterData1"));
    ReportItem code;
    code.name = QStringLiteral("Kodu");
    code.props = {{QStringLiteral("left"), QStringLiteral("0")},
                  {QStringLiteral("width"), QStringLiteral("200")},
                  {QStringLiteral("text"), QStringLiteral("[frDB.\"KODU\"] [frDB.\"ADI\"]")}};
    master->items.append(code);
    host.link(1, &rows);
    host.title = QStringLiteral("Satır Listesi");
    QString error;
    ASSERT_TRUE(host.prepare(&error)) << error.toStdString();
    const int pages = host.prepared()->pageCount();
    // 150 rows on the default design need at least three pages.
    ASSERT_GE(pages, 3);
    TFFastReport3 window(host);
    window.resize(900, 700);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Satır Listesi"));
    EXPECT_EQ(window.LPages->text(), QStringLiteral("/ %1").arg(pages));
    // On the first page there is no earlier page, so the previous-page action is disabled.
    EXPECT_FALSE(window.AOnceki->isEnabled());
    keepPicture(&window, QStringLiteral("preview.png"));
    const QImage first = window.Preview->pageImage();
    window.ASon->trigger();
    // EPage counts from 1 while Preview->page() counts from 0. With 4 pages, the last page shows 4
    // in EPage, and one step back gives page() 2.
    EXPECT_EQ(window.EPage->value(), pages);
    EXPECT_FALSE(window.ASonraki->isEnabled());
    window.AOnceki->trigger();
    EXPECT_EQ(window.Preview->page(), pages - 2);
    window.EPage->setValue(1);
    EXPECT_EQ(window.Preview->page(), 0);
    // Going back to page 0 must reproduce the first rendered image exactly.
    EXPECT_EQ(window.Preview->pageImage(), first);
    const double zoom = window.Preview->zoom();
    window.ABuyut->trigger();
    EXPECT_GT(window.Preview->zoom(), zoom);
    EXPECT_FALSE(window.ATasarla->isVisible()); // no design file, level 0
    const QString pdf = m_home->path() + QStringLiteral("/onizleme.pdf");
    ASSERT_TRUE(WriteReportFile(*host.prepared(), host.title, pdf, false, &window));
    const QString text = PdfText(pdf);
    // The PDF holds every page, including the last row, K149.
    EXPECT_TRUE(text.contains(QStringLiteral("K149 Ürün 149")));
    EXPECT_TRUE(text.contains(QStringLiteral("Satır Listesi")));
}

// Opens the design editor on a saved default design. It adds a text item to the master band,
// previews it with a valid field and then a missing one, tries to add a detail band on the page,
// saves and reloads, and finally closes with unsaved changes answered No.
TEST_P(ReportEngineWindowTest, TheDesignEditorChangesPreviewsAndSavesTheDesign)
{
    TDDSet rows;
    rows.setCommandText(QStringLiteral("SELECT * FROM SATIR ORDER BY KODU"));
    ASSERT_TRUE(rows.open());
    const QString path = ProgramFolder(QStringLiteral("FR3")) + QStringLiteral("Deneme.FR3");
    ReportHost host;
    host.design = DefaultReportDesign();
    host.designPath = path;
    QString error;
    // The design is saved to its path before the editor opens, so the editor works on an existing
    // file.
    ASSERT_TRUE(host.save(&error)) << error.toStdString();
    host.link(1, &rows);
    TFReportDesigner designer(host);
    designer.resize(1280, 800);
    designer.show();
    QApplication::processEvents();
    EXPECT_FALSE(designer.LHata->isVisible());
    EXPECT_GT(designer.TreeDesign->topLevelItemCount(), 3); // the page and the three lists

    // A text on the master band, over the list's fields.
    DesignNode master;
    master.kind = DesignNode::Kind::Band;
    master.page = 0;
    master.bands = {2};
    designer.select(master);
    EXPECT_EQ(NodeProperty(host.design, designer.currentNode(), QStringLiteral("name")),
              QStringLiteral("MasterData1"));
    // The new item becomes the current node. Its generated name is read so it can be found again
    // after saving.
    designer.addItem(QStringLiteral("text"));
    EXPECT_EQ(designer.currentNode().kind, DesignNode::Kind::Item);
    const QString memo = NodeProperty(host.design, designer.currentNode(), QStringLiteral("name"));
    designer.setProperty(QStringLiteral("width"), QStringLiteral("300"));
    designer.MIcerik->setPlainText(QStringLiteral("Ürün: [frDB.\"ADI\"]"));
    designer.refreshPreview();
    EXPECT_FALSE(designer.LHata->isVisible());
    keepPicture(&designer, QStringLiteral("designer.png"));
    // A field the data does not have is named under the preview.
    designer.MIcerik->setPlainText(QStringLiteral("[frDB.\"YOKALAN\"]"));
    designer.refreshPreview();
    EXPECT_TRUE(designer.LHata->isVisible());
    EXPECT_TRUE(designer.LHata->text().contains(QStringLiteral("YOKALAN")));
    // The valid text is restored before saving, because the saved file is checked for it.
    designer.MIcerik->setPlainText(QStringLiteral("Ürün: [frDB.\"ADI\"]"));
    // A detail band has its place only inside a data band.
    designer.select({DesignNode::Kind::Page, 0, {}, -1});
    designer.addBand(BandKind::DetailData);
    EXPECT_EQ(m_prompts.warnings.size(), 1);
    EXPECT_TRUE(designer.isModified());
    ASSERT_TRUE(designer.save());
    DesignDocument saved;
    // The file is reloaded from disk, so the text and the width are checked as saved.
    ASSERT_TRUE(LoadDesignFile(path, &saved, &error)) << error.toStdString();
    const ReportItem *added = saved.findItem(memo);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->prop(QStringLiteral("text")), QStringLiteral("Ürün: [frDB.\"ADI\"]"));
    EXPECT_EQ(added->prop(QStringLiteral("width")), QStringLiteral("300"));

    // Unsaved changes are asked about; "no" leaves the saved design in place.
    designer.removeCurrent();
    m_prompts.answers = {UserPrompts::Answer::No};
    designer.close();
    EXPECT_FALSE(designer.isVisible());
    // After No, the window is closed and host.design still contains the added item.
    EXPECT_NE(host.design.findItem(memo), nullptr);
}

INSTANTIATE_DB_TEST(ReportEngineWindowTest);

} // namespace
