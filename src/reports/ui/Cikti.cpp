/*
 * Output window for a text report. m_lines keeps the report's own lines, printer codes included.
 * The screen shows them through VisibleLines, either in the read-only ReportTextView M or, when
 * Startup.previewsLocked is off, in the editable MEdit. m_textIsReport records whether the editor
 * text still matches m_lines. currentLines() chooses between the two, and saving, page printing,
 * raw printing, mailing and the line count all read through it. Station settings in the "Printer"
 * section fill the spin boxes and the screen font once, at first show; a font picked in the font
 * dialog is written back there.
 */
#include "reports/ui/Cikti.h"

#include "reports/ExportFiles.h"
#include "reports/PrinterCodes.h"
#include "reports/RawPrint.h"
#include "reports/ReportSession.h"
#include "reports/ui/DosCikti.h"
#include "reports/ui/PagePrinter.h"
#include "reports/ui/ReportTextView.h"
#include "reports/ui/TextFileDialogs.h"

#include "core/Codepage.h"
#include "core/Prompts.h"
#include "core/Translate.h"
#include "core/settings/Config.h"
#include "core/settings/StartupSettings.h"
#include "stdforms/ui/FormOpeners.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QShortcut>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

// A QPointer becomes null once its window is destroyed, so current() returns null instead of a
// dangling window.
QPointer<TFCikti> TFCikti::s_current;

namespace {

const QString kPrinter = QStringLiteral("Printer");

// Reads an integer station setting from the "Printer" section. The text is trimmed before parsing,
// and the fallback is used when it is not an integer. For example, " 80 " gives 80, while "abc"
// gives the fallback.
int stationInt(const QString &key, const QString &defaultValue, int fallback)
{
    bool ok = false;
    const int value = ReadStationConfig(kPrinter, key, defaultValue).trimmed().toInt(&ok);
    return ok ? value : fallback;
}

} // namespace

TFCikti::TFCikti(const QString &caption, const QStringList &lines, QWidget *parent)
    : TFormML(parent)
{
    setObjectName(QStringLiteral("FCikti"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Rapor Çiktisi") : caption);
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);

    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolBar1->installEventFilter(this);
    // Each command is also added to the window, so with WindowShortcut context its key works
    // anywhere in the window. Qt::Key_unknown means no shortcut at all.
    auto command = [this](const char *name, const char *text, Qt::Key key) {
        auto *a = new QAction(QString::fromUtf8(text), this);
        a->setObjectName(QString::fromLatin1(name));
        if (key != Qt::Key_unknown)
            a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        ToolBar1->addAction(a);
        return a;
    };
    AKaydet = command("AKaydet", "F1 : Kaydet", Qt::Key_F1);
    ABuyut = command("ABuyut", "F2 : Büyüt", Qt::Key_F2);
    AAc = command("AAc", "F3 : Aç", Qt::Key_F3);
    AGrafik = command("AGrafik", "F4 : Grafik", Qt::Key_F4);
    AText = command("AText", "F5 : Text", Qt::Key_F5);
    // F7 is not bound to this action. The separate QShortcut below handles F7 and opens a mail
    // without the report text; clicking this action sends the text.
    AEMail = command("AEMail", "F7 EMail...", Qt::Key_unknown);
    AAyarlar = command("AAyarlar", "F8 : Ayarlar", Qt::Key_F8);
    AKapat = command("AKapat", "F9 : Kapat", Qt::Key_F9);
    ToolBar1->addSeparator();
    auto *windowsLabel = new QLabel(QStringLiteral("Windowsta Yazdirirken  Satir"), ToolBar1);
    windowsLabel->setObjectName(QStringLiteral("Label1"));
    ToolBar1->addWidget(windowsLabel);
    ESS = new QSpinBox(ToolBar1);
    ESS->setObjectName(QStringLiteral("ESS"));
    ESS->setRange(0, 999);
    ToolBar1->addWidget(ESS);
    auto *fontLabel = new QLabel(QStringLiteral("Font"), ToolBar1);
    fontLabel->setObjectName(QStringLiteral("Label2"));
    ToolBar1->addWidget(fontLabel);
    EFB = new QSpinBox(ToolBar1);
    EFB->setObjectName(QStringLiteral("EFB"));
    EFB->setRange(4, 72);
    ToolBar1->addWidget(EFB);

    M = new ReportTextView(this);
    M->setObjectName(QStringLiteral("M"));
    QWidget *text = M;
    // M is created even when MEdit replaces it on screen, because setReportText, the ESS
    // connection, the font and the direct-print path all still use it.
    if (!Startup.previewsLocked) {
        MEdit = new QPlainTextEdit(this);
        MEdit->setObjectName(QStringLiteral("MEdit"));
        MEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
        M->hide();
        text = MEdit;
    }
    text->setContextMenuPolicy(Qt::CustomContextMenu);
    // The context menu belongs to whichever widget is visible, M or MEdit.
    connect(text, &QWidget::customContextMenuRequested, this, [this, text](const QPoint &at) {
        QMenu menu(this);
        menu.addAction(QStringLiteral("Fontu Degistir"), this, &TFCikti::chooseFont);
        menu.exec(text->mapToGlobal(at));
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(M, 1);
    if (MEdit)
        layout->addWidget(MEdit, 1);

    connect(AKaydet, &QAction::triggered, this, &TFCikti::saveText);
    connect(ABuyut, &QAction::triggered, this, &TFCikti::chooseFont);
    connect(AAc, &QAction::triggered, this, &TFCikti::openFile);
    connect(AGrafik, &QAction::triggered, this, &TFCikti::printGraphic);
    connect(AText, &QAction::triggered, this, &TFCikti::printText);
    connect(AEMail, &QAction::triggered, this, [this] { mailText(true); });
    connect(AAyarlar, &QAction::triggered, this,
            [] { OpenFormWithRights(QStringLiteral("TFPrnSetup")); });
    connect(AKapat, &QAction::triggered, this, &QDialog::close);
    auto *mailKey = new QShortcut(QKeySequence(Qt::Key_F7), this);
    connect(mailKey, &QShortcut::activated, this, [this] { mailText(false); });
    auto *filterKey = new QShortcut(QKeySequence(Qt::Key_F6), this);
    connect(filterKey, &QShortcut::activated, this, [] {
        ShowInfo(QStringLiteral("Filitreleme Ekranindayken Cikti Turu Olarak Excel Seciniz"));
    });
    // Changing ESS repaginates M straight away.
    connect(ESS, &QSpinBox::valueChanged, M, &ReportTextView::setLinesPerPage);

    setReportText(lines);
    resize(1000, 700);
    // resize() sets the size used when the window is restored from maximized.
    setWindowState(windowState() | Qt::WindowMaximized);
    s_current = this;
}

TFCikti::~TFCikti() = default;

TFCikti *TFCikti::current()
{
    return s_current.data();
}

void TFCikti::setReportText(const QStringList &lines)
{
    // m_lines keeps the full lines, while the screen gets only VisibleLines, so printer codes
    // never appear in M or MEdit.
    m_lines = lines;
    const QStringList visible = VisibleLines(lines);
    M->setLines(visible);
    if (MEdit) {
        // The textChanged connection is removed before setPlainText so the programmatic load does
        // not mark the text as changed. It also stops connections piling up when this runs again.
        // After reconnecting, only user edits set m_textIsReport to false.
        disconnect(MEdit, &QPlainTextEdit::textChanged, this, nullptr);
        MEdit->setPlainText(visible.join(QLatin1Char('\n')));
        connect(MEdit, &QPlainTextEdit::textChanged, this, [this] { m_textIsReport = false; });
    }
    m_textIsReport = true;
}

void TFCikti::showEvent(QShowEvent *event)
{
    // Settings are read only at the first show, so values the user changed in the spin boxes
    // survive when the window is hidden and shown again.
    if (!m_settingsRead) {
        m_settingsRead = true;
        // The spin box ranges clamp the configured values: ESS accepts 0..999 and EFB 4..72, so a
        // configured font size of 100 becomes 72.
        ESS->setValue(stationInt(QStringLiteral("Windows Çıktısında Satır Sayısı"),
                                 QStringLiteral("75"), 75));
        EFB->setValue(stationInt(QStringLiteral("Windows Çıktısındaki Font Büyüklüğü"),
                                 QStringLiteral("9"), 9));
        // Called directly because setValue emits nothing when the value is unchanged, which would
        // otherwise leave M without its page length.
        M->setLinesPerPage(ESS->value());
        QFont font(ReadStationConfig(kPrinter, QStringLiteral("Ekran Çıktı Font Adı"),
                                     QStringLiteral("Courier")));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        font.setPointSize(
            stationInt(QStringLiteral("Ekran Çıktı Font Büyüklüğü"), QStringLiteral("9"), 9));
        applyScreenFont(font);
    }
    TFormML::showEvent(event);
}

bool TFCikti::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on the toolbar shows the line count and is consumed here instead of reaching
    // the toolbar.
    if (watched == ToolBar1 && event->type() == QEvent::MouseButtonDblClick) {
        showLineCount();
        return true;
    }
    return TFormML::eventFilter(watched, event);
}

QStringList TFCikti::currentLines() const
{
    // m_textIsReport turns false only through MEdit's textChanged connection, so the editor exists
    // whenever the block loop below runs.
    if (m_textIsReport)
        return m_lines;
    QStringList lines;
    for (QTextBlock block = MEdit->document()->firstBlock(); block.isValid(); block = block.next())
        lines.append(block.text());
    return lines;
}

void TFCikti::applyScreenFont(const QFont &font)
{
    M->setFont(font);
    if (MEdit)
        MEdit->setFont(font);
}

void TFCikti::saveText()
{
    const QString path = AskTextFileToSave(this, windowTitle());
    if (path.isEmpty())
        return;
    // Nothing is written unless the user confirms the path. The file gets the visible lines joined
    // with "\n", so printer codes are never saved.
    if (!AskYesNoCancel(path + QLatin1Char(' ')
                        + TranslateText(QStringLiteral("Kaydedilsin mi ?"))))
        return;
    QString error;
    if (!WriteTextLines(path, VisibleLines(currentLines()), "\n", &error))
        ShowError(error);
}

void TFCikti::chooseFont()
{
    bool ok = false;
    // MonospacedFonts lists only fixed-pitch fonts. The chosen family and size are stored under
    // the screen-font keys that showEvent reads the next time the window opens.
    const QFont font = QFontDialog::getFont(&ok, M->font(), this, QStringLiteral("Font"),
                                            QFontDialog::MonospacedFonts);
    if (!ok)
        return;
    applyScreenFont(font);
    WriteStationConfig(kPrinter, QStringLiteral("Ekran Çıktı Font Adı"), font.family());
    WriteStationConfig(kPrinter, QStringLiteral("Ekran Çıktı Font Büyüklüğü"),
                       QString::number(font.pointSize()));
}

void TFCikti::openFile()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Aç"), QString(),
                                                      QStringLiteral("Text (*.txt);;* (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(path + QStringLiteral(": ") + file.errorString());
        return;
    }
    // "\r" is removed so CRLF files split the same way as LF files. A trailing newline still
    // leaves one empty last line.
    QString text = DecodeUtf8OrCp1254(file.readAll());
    text.remove(QLatin1Char('\r'));
    // The file's lines become the report's own lines (m_textIsReport is true again), so raw
    // printing sends them unchanged.
    setReportText(text.split(QLatin1Char('\n')));
}

void TFCikti::setPrinting(bool printing)
{
    // Both print commands stay disabled while a print call runs, so a second print cannot be
    // started from the toolbar meanwhile.
    AGrafik->setEnabled(!printing);
    AText->setEnabled(!printing);
}

bool TFCikti::printOnPages(QPrinter &printer)
{
    const QStringList lines = VisibleLines(currentLines());
    qsizetype widest = 0;
    // Only the first 16 visible lines are measured. With the default limit of 105, a portrait page
    // and a widest line of 120, the user is offered landscape. On a landscape page with a widest
    // line of 80 and EFB at 9, portrait is offered; with EFB at 10 or more, nobody is asked.
    for (qsizetype i = 0; i < std::min<qsizetype>(16, lines.size()); ++i)
        widest = std::max(widest, lines.at(i).size());
    const int limit = stationInt(QStringLiteral("Windows Çıktısında Yatay Baskıya Geçiş Sınırı"),
                                 QStringLiteral("105"), 105);
    const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    if (!landscape && widest > limit) {
        if (AskYesNoCancel(QString::number(widest) + QStringLiteral(" : ")
                           + TranslateText(QStringLiteral(
                               "Rapor genişliği çok fazla, yatay baskı yapılsın mı ?"))))
            printer.setPageOrientation(QPageLayout::Landscape);
    } else if (landscape && widest < limit && EFB->value() < 10) {
        if (AskYesNoCancel(
                QString::number(widest) + QStringLiteral(" : ")
                + TranslateText(QStringLiteral(
                    "Rapor genişliği dikey baskı için uygun , dikey baskı yapılsın mı ? "))))
            printer.setPageOrientation(QPageLayout::Portrait);
    }
    // With "Rich Editten Direk Yazdır" set to "1", the editor prints itself if it exists.
    // Otherwise the page printer uses M's screen font instead of the printing settings below.
    if (ReadStationConfig(kPrinter, QStringLiteral("Rich Editten Direk Yazdır"),
                          QStringLiteral("0"))
        == QLatin1String("1")) {
        // The text as the screen shows it, in the screen's font, pages filled up.
        printer.setDocName(QStringLiteral("Ekrandan Yazıcıya"));
        if (MEdit) {
            MEdit->print(&printer);
            return true;
        }
        return PrintReportPages(printer, lines,
                                {M->font().family(), M->font().pointSize(), 0, true});
    }
    // The normal path uses the printing font from the station settings, with EFB and ESS as the
    // font size and lines per page.
    PagePrintSettings settings;
    settings.fontName = ReadStationConfig(kPrinter, QStringLiteral("Windows Çıktısındaki Font Adı"),
                                          QStringLiteral("Courier New"));
    settings.fontSize = EFB->value();
    settings.linesPerPage = ESS->value();
    settings.fixedPitch = ReadStationConfig(kPrinter, QStringLiteral("Font Genişliğini Sabitle"),
                                            QStringLiteral("1"))
                          == QLatin1String("1");
    return PrintReportPages(printer, lines, settings);
}

void TFCikti::printGraphic()
{
    // The dialog's printer choice and page setup go into `printer`. Cancelling the dialog prints
    // nothing and shows no error.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    setPrinting(true);
    const bool printed = printOnPages(printer);
    setPrinting(false);
    if (!printed)
        ShowError(QStringLiteral("Yazıcıya yazdırılamadı."));
}

void TFCikti::printText()
{
    // An empty name means the user cancelled, and nothing is sent.
    const QString printer = ChooseRawPrinter(QString(), this);
    if (printer.isEmpty())
        return;
    setPrinting(true);
    // Uses currentLines() rather than VisibleLines, so printer codes reach the printer while the
    // text is still the report's own.
    PrintLinesRaw(currentLines(), LastTextReportHeadings, printer);
    setPrinting(false);
}

void TFCikti::mailText(bool withText)
{
    // Without text, the URL is a bare "mailto:". With text, both subject and body are
    // percent-encoded, and the body is cut to its first 100000 characters.
    QUrl url(QStringLiteral("mailto:"));
    if (withText) {
        const QString body = VisibleLines(currentLines()).join(QLatin1Char('\n'));
        url = QUrl(QStringLiteral("mailto:?subject=%1&body=%2")
                       .arg(QString::fromUtf8(QUrl::toPercentEncoding(windowTitle())),
                            QString::fromUtf8(QUrl::toPercentEncoding(body.left(100000)))));
    }
    // Nothing is opened when no window system is present. The warning appears only when opening
    // the URL fails.
    if (WindowSystemPresent() && !QDesktopServices::openUrl(url))
        ShowWarning(QStringLiteral("E-posta programı açılamadı."));
}

void TFCikti::showLineCount()
{
    const int lines = int(currentLines().size());
    // The page length is the DOS line count minus 2, so the default 55 gives 53. For example, 120
    // lines shows 120 / 53 = 2 pages, because integer division rounds down. A setting of 2 or less
    // shows 0 pages.
    const int rawPage
        = stationInt(QStringLiteral("DOS Çıktı Satır Sayısı"), QStringLiteral("55"), 55) - 2;
    ShowInfo(TranslateText(QStringLiteral("Satir Sayisi:")) + QString::number(lines)
             + QStringLiteral("  ") + TranslateText(QStringLiteral("Yaklaşık Sayfa Sayısı:"))
             + QString::number(rawPage > 0 ? lines / rawPage : 0));
}
