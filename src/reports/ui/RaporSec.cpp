/*
 * Dialog that lists the design files of one folder and previews, prints or designs the selected
 * one through the shared ReportHost, once per selected row of the form's grid. It also manages the
 * files: new, copy, rename, remove, fetch from the update site and send to it. It remembers a
 * printer per workstation, or per workstation and design when the 'Form Adı bazinda Yazici
 * Sabitlensin' setting is 1. The caller sets DBG, RDBD and the printer list before showModal, and
 * every file change ends by re-reading the folder.
 */
#include "reports/ui/RaporSec.h"

#include "reports/ReportFiles.h"
#include "reports/ReportHost.h"
#include "reports/ReportRunning.h"
#include "reports/engine/DefaultDesign.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/dataset/DDSet.h"
#include "core/settings/Config.h"
#include "core/settings/Paths.h"
#include "security/Passwords.h"
#include "stdforms/ui/DataGrid.h"
#include "stdforms/ui/DialogLook.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Station config section holding the fixed printer names, keyed by printerKey().
const QString kPrinterSection = QStringLiteral("StdPrinter");
// The named password ("Sistem" section, kept as a hash) that guards uploads.
const QString kUploadPassword = QStringLiteral("Rapor Upload Şifresi");

QPushButton *panelButton(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

// Empty without FSDM, and the printer key then starts with a blank.
QString computerName()
{
    return FSDM ? FSDM->HostName : QString();
}

} // namespace

TFRaporSec::TFRaporSec(ReportHost &host, const QString &folder, QWidget *parent)
    : TFSimple(parent)
    , m_host(host)
    , m_folder(folder)
{
    setObjectName(QStringLiteral("FRaporSec"));
    setWindowTitle(QStringLiteral("Rapor Seç"));
    resize(560, 460);

    RFLB = new QListWidget(contentArea());
    RFLB->setObjectName(QStringLiteral("RFLB"));
    RFLB->setMinimumSize(300, 240);
    CBPrinter = new QComboBox(contentArea());
    CBPrinter->setObjectName(QStringLiteral("CBPrinter"));
    CBPrinter->setEditable(true);
    BtnSabitle
        = panelButton(QStringLiteral("Seçilen Yazıcıyı Sabitle"), "BtnSabitle", contentArea());

    TasPanel = new QWidget(contentArea());
    TasPanel->setObjectName(QStringLiteral("TasPanel"));
    auto *panel = new QVBoxLayout(TasPanel);
    panel->setContentsMargins(0, 0, 0, 0);
    BtnUpload = panelButton(QStringLiteral("&Upload"), "BtnUpload", TasPanel);
    BtnGuncelle = panelButton(QStringLiteral("Güncelle"), "BtnGuncelle", TasPanel);
    BtnAdDegistir = panelButton(QStringLiteral("&Ad Değiştir"), "BtnAdDegistir", TasPanel);
    BtnSil = panelButton(QStringLiteral("Rapor Sil"), "BtnSil", TasPanel);
    BtnKopyala = panelButton(QStringLiteral("K&opyala"), "BtnKopyala", TasPanel);
    BtnTasarla = panelButton(QStringLiteral("&Tasarla"), "BtnTasarla", TasPanel);
    BtnYeni = panelButton(QStringLiteral("Yeni Rapor"), "BtnYeni", TasPanel);
    BtnTasarla->setIcon(DialogIcon(DialogIconKind::Design));
    for (QPushButton *button :
         {BtnTasarla, BtnYeni, BtnKopyala, BtnAdDegistir, BtnSil, BtnGuncelle, BtnUpload})
        panel->addWidget(button);
    panel->addStretch(1);

    auto *printerLabel = new QLabel(QStringLiteral("Yazıcı :"), contentArea());
    printerLabel->setObjectName(QStringLiteral("LPrinter"));
    auto *layout = new QGridLayout(contentArea());
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(RFLB, 0, 0, 1, 3);
    layout->addWidget(TasPanel, 0, 3);
    layout->addWidget(printerLabel, 1, 0);
    layout->addWidget(CBPrinter, 1, 1);
    layout->addWidget(BtnSabitle, 1, 2, 1, 2);
    layout->setColumnStretch(1, 1);

    // "&Ekran" and "&Yazıcı" in the button band, in place of the dialog's pair.
    BtnEkran = postButton();
    BtnEkran->setText(QStringLiteral("&Ekran"));
    BtnEkran->setIcon(DialogIcon(DialogIconKind::Preview));
    BtnYazici = cancelButton();
    BtnYazici->setText(QStringLiteral("&Yazıcı"));
    BtnYazici->setIcon(DialogIcon(DialogIconKind::Print));
    // The base dialog's own slots on these two buttons are dropped, so the buttons only run the
    // report.
    disconnect(BtnEkran, nullptr, this, nullptr);
    disconnect(BtnYazici, nullptr, this, nullptr);
    BtnEkran->setDefault(true);
    connect(BtnEkran, &QPushButton::clicked, this, &TFRaporSec::ekranClick);
    connect(BtnYazici, &QPushButton::clicked, this, &TFRaporSec::yaziciClick);
    connect(RFLB, &QListWidget::itemDoubleClicked, this, &TFRaporSec::ekranClick);
    // Only in per-design mode does changing the selected file bring up that design's stored
    // printer; otherwise the printer chosen at show stays.
    connect(RFLB, &QListWidget::currentRowChanged, this, [this] {
        if (m_perReport)
            preselectPrinter(true);
    });
    connect(BtnSabitle, &QPushButton::clicked, this, &TFRaporSec::fixPrinter);
    connect(BtnTasarla, &QPushButton::clicked, this, &TFRaporSec::design);
    connect(BtnYeni, &QPushButton::clicked, this, &TFRaporSec::newReport);
    connect(BtnKopyala, &QPushButton::clicked, this, &TFRaporSec::copyReport);
    connect(BtnSil, &QPushButton::clicked, this, &TFRaporSec::removeReport);
    connect(BtnAdDegistir, &QPushButton::clicked, this, &TFRaporSec::renameReport);
    connect(BtnGuncelle, &QPushButton::clicked, this, &TFRaporSec::updateFolder);
    connect(BtnUpload, &QPushButton::clicked, this, &TFRaporSec::uploadReport);

    QDir().mkpath(m_folder);
    refreshFiles();
}

QString TFRaporSec::setup_altdizin() const
{
    // Example: with the data folder '/srv/data' and the report folder '/srv/data/RPRTSR/FX/', the
    // result is 'RPRTSR/FX', the remote folder used for updates and uploads.
    QString relative = QDir(DataFolder()).relativeFilePath(m_folder);
    while (relative.endsWith(QLatin1Char('/')))
        relative.chop(1);
    return relative;
}

void TFRaporSec::refreshFiles(const QString &select)
{
    // With no name given, the current entry's text is kept and reselected after re-reading. If
    // that file is gone, the first file is selected, or none when the folder is empty.
    const QString keep
        = select.isEmpty() && RFLB->currentItem() ? RFLB->currentItem()->text() : select;
    RFLB->clear();
    const QStringList files = QDir(m_folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    RFLB->addItems(files);
    const QList<QListWidgetItem *> found = RFLB->findItems(keep, Qt::MatchExactly);
    // Setting the row fires currentRowChanged, so in per-design mode the printer is preselected
    // for the new selection.
    RFLB->setCurrentRow(found.isEmpty() ? (files.isEmpty() ? -1 : 0) : RFLB->row(found.first()));
}

QString TFRaporSec::selectedPath() const
{
    const QListWidgetItem *item = RFLB->currentItem();
    return item ? QDir(m_folder).filePath(item->text()) : QString();
}

void TFRaporSec::selectFile(const QString &fileName)
{
    // MatchFixedString compares without regard to case, so 'fatura.fr3' finds 'Fatura.FR3'; no
    // match leaves the selection as it is.
    const QList<QListWidgetItem *> found = RFLB->findItems(fileName, Qt::MatchFixedString);
    if (!found.isEmpty())
        RFLB->setCurrentItem(found.first());
}

void TFRaporSec::showEvent(QShowEvent *event)
{
    TFSimple::showEvent(event);
    // A spontaneous show, such as a restore from minimized, redoes nothing, so a printer typed
    // meanwhile is kept.
    if (event->spontaneous())
        return;
    RFLB->setFocus();
    m_perReport
        = ReadConfig(QStringLiteral("Rapor Seç"),
                     QStringLiteral("Form Adı bazinda Yazici Sabitlensin"), QStringLiteral("0"))
          == QLatin1String("1");
    preselectPrinter(false);
    // The design panel is hidden for user levels below 5 and the width shrinks by its size hint;
    // the isVisible test keeps it from shrinking twice.
    if (UserLevel < 5 && TasPanel->isVisible()) {
        TasPanel->hide();
        resize(width() - TasPanel->sizeHint().width(), height());
    }
}

QString TFRaporSec::printerKey() const
{
    // Per design, the key carries the folder and the full path, e.g. 'PC1 RPRTSR/FX
    // /srv/data/RPRTSR/FX/Fatura.FR3 Std Yazıcı'; otherwise every design shares 'PC1 Std Yazıcı'.
    if (m_perReport)
        return computerName() + QLatin1Char(' ') + setup_altdizin() + QLatin1Char(' ')
               + selectedPath() + QStringLiteral(" Std Yazıcı");
    return computerName() + QStringLiteral(" Std Yazıcı");
}

void TFRaporSec::preselectPrinter(bool onlyWhenStored)
{
    // When nothing is stored under the key, the printer box is left as it is.
    const QString stored = ReadStationConfig(kPrinterSection, printerKey(), QString());
    if (stored.isEmpty() && onlyWhenStored)
        return;
    if (!stored.isEmpty())
        CBPrinter->setCurrentText(stored);
}

void TFRaporSec::fixPrinter()
{
    // Stores the box's text under the key of the current mode, so in per-design mode it applies to
    // the selected design only.
    WriteStationConfig(kPrinterSection, printerKey(), CBPrinter->currentText());
}

bool TFRaporSec::RaporuYukle()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return false;
    QString error;
    if (!m_host.load(path, &error)) {
        ShowError(error);
        return false;
    }
    // The title becomes the file name without its last suffix, so 'Fatura.FR3' gives 'Fatura'.
    m_host.title = QFileInfo(path).completeBaseName();
    m_host.fillFixedObjects(true);
    return true;
}

void TFRaporSec::runForSelectedRows(bool print)
{
    if (!RaporuYukle())
        return;
    TDDSet *list = DBG ? DBG->dataSet() : nullptr;
    QList<int> rows;
    // Only rows selected in the grid are run; with none, or without a grid, the report runs once
    // on the data as it is.
    if (DBG && list && list->isActive() && !list->isEmpty())
        rows = DBG->selectedRows();
    if (rows.isEmpty())
        rows = {-1}; // once, on the data as it is
    for (int row : std::as_const(rows)) {
        if (row >= 0 && list) {
            // The record detail reopens for the new master record.
            if (RDBD && RDBD->dataSet())
                RDBD->dataSet()->close();
            list->setCurrentRow(row);
            // Opened again only when it was closed above, so the detail reads its rows for the row
            // just made current.
            if (RDBD && RDBD->dataSet() && !RDBD->dataSet()->isActive())
                RDBD->dataSet()->open();
        }
        QString error;
        // The report is prepared anew for each row; a failure shows the error and skips the
        // remaining rows.
        if (!m_host.prepare(&error)) {
            ShowError(error);
            return;
        }
        if (print) {
            const QString printer = CBPrinter->currentText();
            // A failed print stops the remaining rows; the third argument tells the print call
            // whether the printer box is empty.
            if (!CurrentReportWindows().print(m_host, printer, printer.isEmpty()))
                return;
        } else {
            CurrentReportWindows().preview(m_host);
        }
    }
}

void TFRaporSec::ekranClick()
{
    runForSelectedRows(false);
}

void TFRaporSec::yaziciClick()
{
    runForSelectedRows(true);
}

void TFRaporSec::design()
{
    if (RaporuYukle())
        CurrentReportWindows().design(m_host);
    // The list is read again whether or not the design loaded, keeping the current entry selected.
    refreshFiles();
}

void TFRaporSec::newReport()
{
    QString name;
    if (!Prompts().askText(QStringLiteral("Yeni Rapor"),
                           TranslateText(QStringLiteral("Raporun adı")), &name, false)
        || name.trimmed().isEmpty())
        return;
    name = CleanFileName(name.trimmed());
    // A name without a suffix gets '.FR3', so 'Fatura' becomes 'Fatura.FR3', while 'Fatura.v2'
    // keeps its own suffix.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".FR3");
    // The check ignores letter case, so an existing 'fatura.fr3' blocks 'Fatura.FR3'.
    if (QFileInfo::exists(FindFileIgnoringCase(m_folder, name))) {
        ShowWarning(name + QStringLiteral(" adlı bir rapor zaten var."));
        return;
    }
    m_host.design = DefaultReportDesign();
    m_host.designPath = QDir(m_folder).filePath(name);
    m_host.title = QFileInfo(name).completeBaseName();
    QString error;
    // The default design is saved before the designer opens, so the file is already in the folder.
    if (!m_host.save(&error)) {
        ShowError(error);
        return;
    }
    CurrentReportWindows().design(m_host);
    refreshFiles(name);
}

void TFRaporSec::copyReport()
{
    QString error;
    const QString copy = CopyReportFile(selectedPath(), &error);
    // An empty result with no error message passes silently, and the empty name then keeps the
    // current selection.
    if (copy.isEmpty() && !error.isEmpty())
        ShowError(error);
    refreshFiles(QFileInfo(copy).fileName());
}

void TFRaporSec::removeReport()
{
    const QString path = selectedPath();
    if (path.isEmpty()
        || !AskYesNoCancel(path + TranslateText(QStringLiteral(" Silinecektir; Emin misiniz?"))))
        return;
    QString error;
    // An empty result is a failure; after a successful removal, the re-read selects the first
    // file.
    if (RemoveReportFile(path, &error).isEmpty())
        ShowError(error);
    refreshFiles();
}

void TFRaporSec::renameReport()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    QString name = QFileInfo(path).fileName();
    // Cancel, a blank name or the unchanged name ends here without touching the file.
    if (!Prompts().askText(QStringLiteral("Morva"), TranslateText(QStringLiteral("Yeni adı")),
                           &name, false)
        || name.trimmed().isEmpty() || name == QFileInfo(path).fileName())
        return;
    QString error;
    const QString renamed = RenameReportFile(path, name, &error);
    if (renamed.isEmpty())
        ShowError(error);
    // On failure, the empty name keeps the old entry selected.
    refreshFiles(QFileInfo(renamed).fileName());
}

void TFRaporSec::updateFolder()
{
    if (!ReportUpdatesAvailable()) {
        ShowInfo(QStringLiteral("Güncelleme sitesi tanımlı değil; raporlar güncellenmedi."));
        return;
    }
    // Files are fetched for the remote folder named by setup_altdizin(), and the list is re-read
    // even when fetching fails.
    if (!FetchReportFolder(setup_altdizin()))
        ShowWarning(QStringLiteral("Raporlar güncelleme sitesinden alınamadı."));
    refreshFiles();
}

void TFRaporSec::uploadReport()
{
    const QString path = selectedPath();
    if (path.isEmpty())
        return;
    // Without an upload password nobody may send reports to every office.
    if (ReadConfig(QStringLiteral("Sistem"), kUploadPassword, QString()).isEmpty()) {
        ShowInfo(QStringLiteral("Rapor upload şifresi tanımlanmamış; rapor gönderilmedi."));
        return;
    }
    QString entered;
    if (!Prompts().askText(QStringLiteral("Morva"),
                           TranslateText(QStringLiteral("ftp upload şifresi")), &entered, true))
        return;
    // The entry is checked only once a stored password is known to exist and the user has answered
    // the prompt; the site's availability is checked last.
    if (!CheckNamedPassword(kUploadPassword, entered)) {
        ShowError(TranslateText(QStringLiteral("Şifre Hatalı")));
        return;
    }
    if (!ReportUploadAvailable()) {
        ShowInfo(QStringLiteral("Güncelleme sitesi tanımlı değil; rapor gönderilmedi."));
        return;
    }
    // The remote name is the folder and file name, e.g. 'RPRTSR/FX/Fatura.FR3'.
    if (!UploadReportFile(path, setup_altdizin() + QLatin1Char('/') + QFileInfo(path).fileName()))
        ShowWarning(QStringLiteral("Rapor güncelleme sitesine gönderilemedi."));
}
