/*
 * TL–YTL calculator with two amount edits. Enter in an edit, or the convert button, calls
 * convertFrom, which parses the source with the LiraConversion helpers, writes the result and puts
 * focus back on the source. m_source follows the last edit that had focus, through the
 * application's focusChanged signal, so the button converts from that edit.
 */
#include "currency/ui/YTLCevir.h"

#include "core/Prompts.h"
#include "core/Translate.h"
#include "currency/LiraConversion.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *amountEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumWidth(200);
    return edit;
}

} // namespace

TFYTLCevir::TFYTLCevir(QWidget *parent)
    : TFormML(parent)
{
    setObjectName(QStringLiteral("FYTLCevir"));
    setWindowTitle(QStringLiteral("TL-YTL Dönüsüm"));
    ETL = amountEdit(QStringLiteral("ETL"), this);
    EYTL = amountEdit(QStringLiteral("EYTL"), this);
    // Until an edit gains focus, the button converts from TL.
    m_source = ETL;
    BtnCevir = new QPushButton(QStringLiteral("&Çevir"), this);
    BtnCevir->setObjectName(QStringLiteral("BtnCevir"));
    BtnKapat = new QPushButton(QStringLiteral("&Kapat"), this);
    BtnKapat->setObjectName(QStringLiteral("BtnKapat"));
    // Enter belongs to the edits: no button takes it.
    for (QPushButton *button : {BtnCevir, BtnKapat}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    auto *grid = new QGridLayout;
    auto *tl = new QLabel(QStringLiteral("TL"), this);
    tl->setBuddy(ETL);
    auto *ytl = new QLabel(QStringLiteral("YTL"), this);
    ytl->setBuddy(EYTL);
    grid->addWidget(tl, 0, 0);
    grid->addWidget(ETL, 0, 1);
    grid->addWidget(ytl, 1, 0);
    grid->addWidget(EYTL, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnCevir);
    buttons->addWidget(BtnKapat);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(ETL, &QLineEdit::returnPressed, this, [this] { convertFrom(ETL); });
    connect(EYTL, &QLineEdit::returnPressed, this, [this] { convertFrom(EYTL); });
    // Focus on a button leaves m_source unchanged, because the focus handler ignores other
    // widgets; a click converts from the edit used last.
    connect(BtnCevir, &QPushButton::clicked, this, [this] { convertFrom(m_source); });
    connect(BtnKapat, &QPushButton::clicked, this, &QDialog::reject);
    // Connected to qApp with this window as the context, so the connection ends with the window.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == ETL || now == EYTL)
            m_source = static_cast<QLineEdit *>(now);
    });
}

// A TL source is parsed as old lira; TL is rewritten in its format and YTL is filled from the
// kuruş value. A YTL source is parsed into old lira and fills TL only, leaving the YTL text as
// typed. Invalid text warns and changes neither edit.
void TFYTLCevir::convertFrom(QLineEdit *source)
{
    m_source = source;
    const QString text = source->text().trimmed();
    if (source == ETL) {
        // Empty text counts as zero, so clearing TL and pressing Enter writes zero amounts in both
        // edits.
        const std::optional<qint64> oldLira = text.isEmpty() ? 0 : ParseOldLira(text);
        if (!oldLira) {
            ShowWarning(TranslateText(QStringLiteral("Geçerli bir TL tutarı giriniz.")));
        } else {
            ETL->setText(OldLiraText(*oldLira));
            EYTL->setText(KurusAsNewLiraText(OldLiraToKurus(*oldLira)));
        }
    } else {
        const std::optional<qint64> oldLira = text.isEmpty() ? 0 : ParseNewLiraAsOldLira(text);
        if (!oldLira)
            ShowWarning(TranslateText(QStringLiteral("Geçerli bir YTL tutarı giriniz.")));
        else
            ETL->setText(OldLiraText(*oldLira));
    }
    // Focus and selection return to the source, so the next amount typed replaces the old one.
    source->setFocus();
    source->selectAll();
}
