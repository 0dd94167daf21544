/*
 * Two small modal choices used around reports. TFLCTuru offers six radio buttons whose
 * button-group ids 0..5 match the output kind kept in OutputKind(). It checks the stored kind when
 * it opens and writes the checked id back only on "&Raporla", so OutputKind() stays unchanged when
 * the dialog is closed any other way. TFRPFSec shows the print forms the caller puts into LB and
 * closes with its own codes, Prepare (11) or Cancelled (10), rather than Accepted or Rejected. Its
 * "+" button opens the layout file named in the hidden LDosya label, but only after the system
 * password is given.
 */
#include "reports/ui/ChoiceDialogs.h"

#include "reports/ReportSession.h"
#include "reports/TextReport.h"

#include "security/Passwords.h"
#include "stdforms/ui/DialogLook.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

TFLCTuru::TFLCTuru(QWidget *parent)
    : TFormML(parent)
{
    setObjectName(QStringLiteral("FLCTuru"));
    setWindowTitle(QStringLiteral("Çıktı Türünü Seçiniz"));
    RGCiktiTuru = new QGroupBox(QStringLiteral("Çıktı Şekli"), this);
    RGCiktiTuru->setObjectName(QStringLiteral("RGCiktiTuru"));
    Choices = new QButtonGroup(this);
    auto *items = new QVBoxLayout(RGCiktiTuru);
    const QStringList captions
        = {QStringLiteral("&1-Ekran I"),         QStringLiteral("&2-Ekran II"),
           QStringLiteral("&3-Excel Çıktısı"),   QStringLiteral("&4-Dosyaya Ekle"),
           QStringLiteral("&5-Tasarımı Göster"), QStringLiteral("&6-Fast Report 3")};
    for (int i = 0; i < captions.size(); ++i) {
        auto *button = new QRadioButton(captions.at(i), RGCiktiTuru);
        button->setObjectName(QStringLiteral("RGCiktiTuru%1").arg(i));
        Choices->addButton(button, i);
        items->addWidget(button);
    }
    // If OutputKind() holds a value outside 0..5, button() returns null and "Ekran I" (id 0) is
    // checked instead, so one choice is checked when the dialog opens.
    if (QAbstractButton *current = Choices->button(OutputKind()))
        current->setChecked(true);
    else
        Choices->button(0)->setChecked(true);

    QList<QPushButton *> buttons;
    QFrame *band = CreateButtonBand(this,
                                    {{QStringLiteral("&Raporla"), QStringLiteral("BtnRaporla")},
                                     {QStringLiteral("&Kapat"), QStringLiteral("BtnKapat")}},
                                    &buttons);
    BtnRaporla = buttons.at(0);
    BtnKapat = buttons.at(1);
    BtnRaporla->setIcon(DialogIcon(DialogIconKind::Preview));
    BtnKapat->setIcon(DialogIcon(DialogIconKind::Close));
    BtnRaporla->setDefault(true);
    connect(BtnRaporla, &QPushButton::clicked, this, [this] {
        // This is the only place that writes OutputKind(); "&Kapat", Escape or the close box leave
        // the stored kind as it was.
        OutputKind() = chosenKind();
        accept();
    });
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 16, 16, 16);
    content->addWidget(RGCiktiTuru);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(content, 1);
    layout->addWidget(band);
}

int TFLCTuru::chosenKind() const
{
    // checkedId() returns -1 when no button is checked, and qMax turns that into 0. For example,
    // -1 becomes 0, while 3 stays 3.
    return qMax(0, Choices->checkedId());
}

bool AskOutputKind(QWidget *parent)
{
    TFLCTuru dialog(parent);
    // Only the accept/reject outcome is returned; callers read the chosen kind afterwards from
    // OutputKind().
    return dialog.showModal() == QDialog::Accepted;
}

TFRPFSec::TFRPFSec(QWidget *parent)
    : TFSimple(parent)
{
    setObjectName(QStringLiteral("FRPFSec"));
    setWindowTitle(QStringLiteral("Formu Seçiniz"));
    LB = new QListWidget(contentArea());
    LB->setObjectName(QStringLiteral("LB"));
    LB->setMinimumSize(340, 240);
    LDosya = new QLabel(contentArea());
    LDosya->setObjectName(QStringLiteral("LDosya"));
    LDosya->hide();
    BtnYeni = new QToolButton(contentArea());
    BtnYeni->setObjectName(QStringLiteral("BtnYeni"));
    BtnYeni->setText(QStringLiteral("+"));
    BtnYeni->setToolTip(QStringLiteral("Yeni Rapor Ekle"));
    connect(BtnYeni, &QToolButton::clicked, this, &TFRPFSec::openLayout);
    auto *side = new QVBoxLayout;
    side->addWidget(BtnYeni);
    side->addStretch(1);
    auto *layout = new QHBoxLayout(contentArea());
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(LB, 1);
    layout->addLayout(side);

    postButton()->setText(QStringLiteral("Seçili Olanı &Hazırla"));
    postButton()->setIcon(DialogIcon(DialogIconKind::Preview));
    // Drops the connections the two standard buttons already have to this dialog before rewiring
    // them, so a click produces only the codes 11 or 10 below.
    disconnect(postButton(), nullptr, this, nullptr);
    disconnect(cancelButton(), nullptr, this, nullptr);
    connect(postButton(), &QPushButton::clicked, this, [this] { done(Prepare); });
    connect(cancelButton(), &QPushButton::clicked, this, [this] { done(Cancelled); });
    // A double-click on a list entry acts like "Seçili Olanı &Hazırla" and closes with Prepare
    // (11).
    connect(LB, &QListWidget::itemDoubleClicked, this, [this] { done(Prepare); });
}

void TFRPFSec::reject()
{
    // Escape and the window's close box go through reject(), so they also end with Cancelled (10)
    // rather than QDialog::Rejected (0).
    done(Cancelled);
}

void TFRPFSec::showEvent(QShowEvent *event)
{
    TFSimple::showEvent(event);
    // Selects the first row only if the caller set no current row; an empty list leaves
    // currentRow() at -1.
    if (LB->currentRow() < 0 && LB->count() > 0)
        LB->setCurrentRow(0);
    LB->setFocus();
}

void TFRPFSec::openLayout()
{
    // An empty LDosya means there is no file to open, so the password is asked only when a file is
    // named.
    if (LDosya->text().isEmpty() || !AskSystemPassword())
        return;
    ReportOutputs().openLayoutForEditing(LDosya->text());
}
