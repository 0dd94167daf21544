/*
 * A dialog that translates one text through the web translation service. The constructor builds
 * two language combos, the source and result edits, a progress bar and a problem label, then fills
 * the combos from the LANGCODE table of the setup database. reloadLanguages runs again on every
 * show made by the program and keeps the codes already chosen. Callers may preset the dialog with
 * setLanguages and setSourceText, then call translate and read resultText. translate checks the
 * text and both languages, calls MachineTranslate at the address from the current translation
 * settings, and writes the answer into edtTo or the error into the problem label.
 */
#include "translation/ui/Cevir.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/db/VorlindDB.h"
#include "stdforms/ui/DialogLook.h"
#include "translation/RuntimeTranslation.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QComboBox *languageBox(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(180);
    return box;
}

// Matches the code against each item's data, trimmed and ignoring case, so " tr" selects an item
// whose data is "TR".
bool selectCode(QComboBox *box, const QString &code)
{
    for (int i = 0; i < box->count(); ++i) {
        if (box->itemData(i).toString().compare(code.trimmed(), Qt::CaseInsensitive) == 0) {
            box->setCurrentIndex(i);
            return true;
        }
    }
    // With no match the selection is cleared rather than left on a stale language, so translate
    // refuses instead of using the wrong one.
    box->setCurrentIndex(-1);
    return false;
}

} // namespace

TFCevir::TFCevir(QWidget *parent)
    : TFormML(parent)
{
    setObjectName(QStringLiteral("FCevir"));
    setWindowTitle(QStringLiteral("Translate by Google"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(520);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel1"));
    auto *fields = new QFormLayout(body);
    fields->setContentsMargins(16, 16, 16, 8);
    cbFrom = languageBox(QStringLiteral("cbFrom"), body);
    cbTo = languageBox(QStringLiteral("cbTo"), body);
    edtFrom = new QLineEdit(body);
    edtFrom->setObjectName(QStringLiteral("edtFrom"));
    edtTo = new QLineEdit(body);
    edtTo->setObjectName(QStringLiteral("edtTo"));
    auto label = [body](const char *name, const char *text, QWidget *buddy) {
        auto *l = new QLabel(QString::fromUtf8(text), body);
        l->setObjectName(QString::fromLatin1(name));
        l->setBuddy(buddy);
        return l;
    };
    fields->addRow(label("Label1", "From", cbFrom), cbFrom);
    fields->addRow(label("Label2", "To", cbTo), cbTo);
    fields->addRow(label("Label3", "Word or Phrase", edtFrom), edtFrom);
    fields->addRow(label("Label4", "Translation", edtTo), edtTo);
    PB = new QProgressBar(body);
    PB->setObjectName(QStringLiteral("PB"));
    // A range of 0..1 at value 0 shows an empty bar; translate switches it to 0..0, the busy
    // indicator, during the call.
    PB->setRange(0, 1);
    PB->setValue(0);
    PB->setTextVisible(false);
    PB->setMaximumHeight(10);
    fields->addRow(PB);
    m_problem = new QLabel(body);
    m_problem->setObjectName(QStringLiteral("LProblem"));
    // The flag keeps form translation away from this label, because isPart and belongsTo skip
    // flagged objects.
    m_problem->setProperty(NoTranslationProperty, true);
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #a12622;"));
    KeepOwnDoubleClick(m_problem);
    fields->addRow(m_problem);

    QList<QPushButton *> buttons;
    QFrame *band = CreateButtonBand(this,
                                    {{QStringLiteral("Translate ->"), QStringLiteral("btncevir")},
                                     {QStringLiteral("Close"), QStringLiteral("SpeedButton1")}},
                                    &buttons);
    // The buttons are taken by position, in the order they were given to CreateButtonBand:
    // "Translate ->" first, then "Close".
    btncevir = buttons.at(0);
    SpeedButton1 = buttons.at(1);
    btncevir->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(body);
    layout->addWidget(band);

    // The result is dropped on a click, since translate already shows it in the dialog.
    connect(btncevir, &QPushButton::clicked, this, [this] { translate(); });
    connect(SpeedButton1, &QPushButton::clicked, this, &QWidget::hide);
    reloadLanguages();
}

void TFCevir::reloadLanguages()
{
    // The chosen codes are saved before clearing, because clearing the combos loses the selection.
    const QString from = cbFrom->currentData().toString();
    const QString to = cbTo->currentData().toString();
    cbFrom->clear();
    cbTo->clear();
    // Without FSDM, or when the query fails, both combos stay empty and translate refuses for the
    // missing language.
    if (!FSDM)
        return;
    SqlQuery query(*FSDM->DBSetup);
    if (!query.exec(QStringLiteral("SELECT LANGCODE, LANGNAME FROM LANGCODE ORDER BY LANGCODE")))
        return;
    while (query.next()) {
        // Codes are trimmed so selectCode and the lowercased codes sent by translate carry no
        // padding.
        const QString code = query.value(0).toString().trimmed();
        const QString name = query.value(1).toString();
        // Each combo shows the name and keeps the code as item data; a blank name shows the code
        // instead.
        for (QComboBox *box : {cbFrom, cbTo})
            box->addItem(name.isEmpty() ? code : name, code);
    }
    selectCode(cbFrom, from);
    selectCode(cbTo, to);
}

void TFCevir::showEvent(QShowEvent *event)
{
    TFormML::showEvent(event);
    // Spontaneous shows come from the window system, for example on restoring a minimised window;
    // only a show made by the program reloads the list.
    if (!event->spontaneous())
        reloadLanguages();
}

bool TFCevir::setLanguages(const QString &from, const QString &to)
{
    // Empty combos, for instance after a failed query at construction, are loaded again before any
    // selection is made.
    if (cbFrom->count() == 0)
        reloadLanguages();
    // The "from" result is computed first so both combos are always set; inside the && a failed
    // "to" would otherwise skip selecting "from".
    const bool fromFound = selectCode(cbFrom, from);
    return selectCode(cbTo, to) && fromFound;
}

void TFCevir::setSourceText(const QString &text)
{
    // The old answer and problem are cleared so resultText cannot return a translation of the
    // previous text.
    edtFrom->setText(text);
    edtTo->clear();
    m_problem->clear();
}

QString TFCevir::resultText() const
{
    return edtTo->text();
}

MachineTranslationResult TFCevir::translate()
{
    MachineTranslationResult result;
    const QString text = edtFrom->text();
    // A blank text returns the default-built result and shows no message.
    if (text.trimmed().isEmpty())
        return result;
    // Both language checks run before edtTo is cleared, so a refusal leaves the previous answer
    // visible.
    if (cbFrom->currentIndex() < 0) {
        result.error = TranslateText(QStringLiteral("Hangi Dilden Çevirileceğini Seçiniz!"));
        Prompts().showError(result.error);
        return result;
    }
    if (cbTo->currentIndex() < 0) {
        result.error = TranslateText(QStringLiteral("Hangi Dile Çevirileceğini Seçiniz!"));
        Prompts().showError(result.error);
        return result;
    }
    const QString address = CurrentTranslationSettings().serviceAddress;
    edtTo->clear();
    m_problem->clear();
    // With no service address no call is made; the error goes to the problem label.
    if (address.isEmpty()) {
        result.error = TranslateText(
            QStringLiteral("Çeviri servisinin adresi girilmemiş (LANG / Ceviri Servisi Adresi)."));
    } else {
        PB->setRange(0, 0);
        // The codes are sent in lower case, so an item coded "TR" is sent as "tr".
        result = MachineTranslate(address, text, cbFrom->currentData().toString().toLower(),
                                  cbTo->currentData().toString().toLower());
        // The bar returns to a normal range and is filled to show that the call has finished.
        PB->setRange(0, 1);
        PB->setValue(1);
    }
    // On failure edtTo stays cleared and the message is shown in the problem label.
    if (result.ok)
        edtTo->setText(result.text);
    else
        m_problem->setText(result.error);
    return result;
}
