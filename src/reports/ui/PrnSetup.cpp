/*
 * Edits this workstation's print settings, kept under the 'Printer' station config section, and
 * the session's output kind. Each setting pairs its key with the default returned when nothing is
 * stored. load() fills the fields on every show. save() is bound to the post button: it writes the
 * values back, clears FSDM's config cache and pushes the screen and page printer values into an
 * open TFCikti window.
 */
#include "reports/ui/PrnSetup.h"

#include "reports/ReportSession.h"
#include "reports/ui/Cikti.h"

#include "core/SDM.h"
#include "core/settings/Config.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QString kStationPrinter = QStringLiteral("Printer");

// A station config key with the default returned when the workstation has no value.
struct Setting
{
    const char *key;
    const char *defaultValue;
};
const Setting kScreenFont = {"Ekran Çıktı Font Adı", "Courier New"};
const Setting kScreenSize = {"Ekran Çıktı Font Büyüklüğü", "9"};
const Setting kWinLines = {"Windows Çıktısında Satır Sayısı", "75"};
const Setting kWinFont = {"Windows Çıktısındaki Font Adı", "Courier New"};
const Setting kWinSize = {"Windows Çıktısındaki Font Büyüklüğü", "8"};
const Setting kDosLines = {"DOS Çıktı Satır Sayısı", "55"};
// The raw printer codes are kept as text and written even when empty, so a user can clear them.
const Setting kCondensed = {"DOS Çıktı Dar Yazı Modu", "027015"};
const Setting kBold = {"DOS Çıktı Koyu Yazı Komutu", "027014"};
const Setting kCodepage = {"DOS Çıktısı Kod Sayfası", "CP857"};

QString read(const Setting &setting)
{
    return ReadStationConfig(kStationPrinter, QString::fromUtf8(setting.key),
                             QString::fromUtf8(setting.defaultValue));
}

// Blank input is skipped so a cleared field keeps the stored value, unless evenEmpty asks to store
// the empty text; values are trimmed either way.
void write(const Setting &setting, const QString &value, bool evenEmpty = false)
{
    if (!value.trimmed().isEmpty() || evenEmpty)
        WriteStationConfig(kStationPrinter, QString::fromUtf8(setting.key), value.trimmed());
}

// Editable, so a number outside the offered list can be typed and is stored as entered.
QComboBox *numberList(QWidget *parent, const char *name, const QList<int> &values)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    for (const int v : values)
        box->addItem(QString::number(v));
    return box;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

TFPrnSetup::TFPrnSetup(QWidget *parent)
    : TFSimple(parent)
{
    setObjectName(QStringLiteral("FPrnSetup"));
    setWindowTitle(QStringLiteral("Ekran ve Yazici Ayarlari"));
    QWidget *area = contentArea();

    auto *screen = new QGroupBox(QStringLiteral("Ekran Ayarlari"), area);
    screen->setObjectName(QStringLiteral("GBEkran"));
    EEkranFont = lineEdit(screen, "EEkranFont");
    CBEkranFontSize = numberList(screen, "CBEkranFontSize", {7, 8, 9, 10, 11, 12, 14, 16});
    auto *screenFont = new QPushButton(QStringLiteral("Font..."), screen);
    screenFont->setObjectName(QStringLiteral("BtnEkranFont"));
    auto *screenForm = new QFormLayout(screen);
    screenForm->addRow(QStringLiteral("Font Adı"), EEkranFont);
    screenForm->addRow(QStringLiteral("Font Büyüklüğü"), CBEkranFontSize);
    screenForm->addRow(QString(), screenFont);

    auto *windows = new QGroupBox(QStringLiteral("Windows Yazici Çiktisi"), area);
    windows->setObjectName(QStringLiteral("GBWindows"));
    QList<int> winLines;
    // Offers 45, 50 and so on up to 85 lines.
    for (int n = 45; n <= 85; n += 5)
        winLines.append(n);
    CBWinSatir = numberList(windows, "CBWinSatir", winLines);
    EWinFont = lineEdit(windows, "EWinFont");
    CBWinFontSize = numberList(windows, "CBWinFontSize", {7, 8, 9, 10, 11, 12, 14, 16});
    auto *windowsFont = new QPushButton(QStringLiteral("Font..."), windows);
    windowsFont->setObjectName(QStringLiteral("BtnWinFont"));
    auto *windowsForm = new QFormLayout(windows);
    windowsForm->addRow(QStringLiteral("Satır Sayısı"), CBWinSatir);
    windowsForm->addRow(QStringLiteral("Font Adı"), EWinFont);
    windowsForm->addRow(QStringLiteral("Font Büyüklüğü"), CBWinFontSize);
    windowsForm->addRow(QString(), windowsFont);

    auto *dos = new QGroupBox(QStringLiteral("Dos Yazici Çiktisi"), area);
    dos->setObjectName(QStringLiteral("GBDos"));
    CBDosSatir = numberList(dos, "CBDosSatir", {45, 47, 50, 52, 55, 57, 60});
    EDarYazi = lineEdit(dos, "EDarYazi");
    EKoyuYazi = lineEdit(dos, "EKoyuYazi");
    CBKodSayfasi = new QComboBox(dos);
    CBKodSayfasi->setObjectName(QStringLiteral("CBKodSayfasi"));
    CBKodSayfasi->setEditable(true);
    CBKodSayfasi->addItems({QStringLiteral("CP857"), QStringLiteral("CP850"),
                            QStringLiteral("CP437"), QStringLiteral("CP1254")});
    auto *dosForm = new QFormLayout(dos);
    dosForm->addRow(QStringLiteral("Satır Sayısı"), CBDosSatir);
    dosForm->addRow(QStringLiteral("Dar Yazi"), EDarYazi);
    dosForm->addRow(QStringLiteral("Koyu Yazi"), EKoyuYazi);
    dosForm->addRow(QStringLiteral("Kod Sayfası"), CBKodSayfasi);

    auto *kinds = new QGroupBox(QStringLiteral("Standart Çikti Türü"), area);
    kinds->setObjectName(QStringLiteral("RGCiktiTuru"));
    RGCiktiTuru = new QButtonGroup(this);
    auto *kindLayout = new QVBoxLayout(kinds);
    // Button ids 0 to 3 follow this order and are the values stored as the output kind.
    const char *const kindNames[] = {"Ekran I", "Ekran II", "Excel", "Dosya"};
    for (int i = 0; i < 4; ++i) {
        auto *radio = new QRadioButton(QString::fromUtf8(kindNames[i]), kinds);
        radio->setObjectName(QStringLiteral("RBCikti%1").arg(i));
        RGCiktiTuru->addButton(radio, i);
        kindLayout->addWidget(radio);
    }
    kindLayout->addStretch(1);

    auto *grid = new QGridLayout(area);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->addWidget(screen, 0, 0);
    grid->addWidget(windows, 0, 1);
    grid->addWidget(dos, 1, 0);
    grid->addWidget(kinds, 1, 1);

    connect(screenFont, &QPushButton::clicked, this,
            [this] { pickFont(EEkranFont, CBEkranFontSize); });
    connect(windowsFont, &QPushButton::clicked, this,
            [this] { pickFont(EWinFont, CBWinFontSize); });
    // The post button's existing handlers on this dialog are dropped first, so a click only saves
    // and then accepts.
    disconnect(postButton(), nullptr, this, nullptr);
    connect(postButton(), &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
}

void TFPrnSetup::showEvent(QShowEvent *event)
{
    // Reloading on each show makes the dialog reflect the stored values even when it is reused
    // after a cancelled edit.
    load();
    TFSimple::showEvent(event);
}

void TFPrnSetup::load()
{
    EEkranFont->setText(read(kScreenFont));
    // setCurrentText on the editable combos shows the stored text even when it is not one of the
    // listed numbers.
    CBEkranFontSize->setCurrentText(read(kScreenSize));
    CBWinSatir->setCurrentText(read(kWinLines));
    EWinFont->setText(read(kWinFont));
    CBWinFontSize->setCurrentText(read(kWinSize));
    CBDosSatir->setCurrentText(read(kDosLines));
    EDarYazi->setText(read(kCondensed));
    EKoyuYazi->setText(read(kBold));
    CBKodSayfasi->setCurrentText(read(kCodepage));
    // A kind outside 0 to 3 matches no button, and the radios then keep their last state.
    if (QAbstractButton *kind = RGCiktiTuru->button(OutputKind()))
        kind->setChecked(true);
}

void TFPrnSetup::save()
{
    write(kScreenFont, EEkranFont->text());
    write(kScreenSize, CBEkranFontSize->currentText());
    write(kWinLines, CBWinSatir->currentText());
    write(kWinFont, EWinFont->text());
    write(kWinSize, CBWinFontSize->currentText());
    write(kDosLines, CBDosSatir->currentText());
    write(kCondensed, EDarYazi->text(), true);
    write(kBold, EKoyuYazi->text(), true);
    write(kCodepage, CBKodSayfasi->currentText());
    // checkedId is -1 when no radio is checked, and the session's kind is then left as it was.
    if (RGCiktiTuru->checkedId() >= 0)
        OutputKind() = RGCiktiTuru->checkedId();
    // Called only after all writes, so the cache is dropped once the new values are stored.
    if (FSDM)
        FSDM->ConfigCacheClear();
    if (TFCikti *window = TFCikti::current()) {
        QFont font(EEkranFont->text());
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        bool ok = false;
        const int size = CBEkranFontSize->currentText().toInt(&ok);
        // A size that does not parse as a number falls back to 9 points, the stored default.
        font.setPointSize(ok ? size : 9);
        window->applyScreenFont(font);
        // The lines per page and the page printer font size reach the window's ESS and EFB only
        // when they parse: '70' sets 70, while 'abc' leaves the window as it was.
        if (const int lines = CBWinSatir->currentText().toInt(&ok); ok)
            window->ESS->setValue(lines);
        if (const int winSize = CBWinFontSize->currentText().toInt(&ok); ok)
            window->EFB->setValue(winSize);
    }
}

void TFPrnSetup::pickFont(QLineEdit *name, QComboBox *size)
{
    bool ok = false;
    QFont start(name->text());
    // The font dialog starts from the fields' font, at 9 points when the size field is not a
    // positive number.
    start.setPointSize(size->currentText().toInt() > 0 ? size->currentText().toInt() : 9);
    // Only monospaced fonts are offered; cancelling leaves both fields unchanged.
    const QFont font = QFontDialog::getFont(&ok, start, this, QStringLiteral("Font"),
                                            QFontDialog::MonospacedFonts);
    if (!ok)
        return;
    name->setText(font.family());
    size->setCurrentText(QString::number(font.pointSize()));
}
