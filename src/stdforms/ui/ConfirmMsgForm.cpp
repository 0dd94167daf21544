/*
 * Builds and runs the program's modal message dialog: an icon, the message in a word-wrapped
 * plain-text label, and a button band whose second button appears only for questions. The
 * constructor lays out the widgets and calls showMessage, translating the message first when
 * TranslationActive. showMessage sizes the window to the larger of the rule height and what the
 * wrapped text needs. Double-clicking the message translates it again with confirmation switched
 * on in the config. ShowMessageForm and AskWithMessageForm each build a fresh dialog on the stack
 * and run it with exec().
 */
#include "stdforms/ui/ConfirmMsgForm.h"

#include "core/Session.h"
#include "core/Translate.h"
#include "core/settings/Config.h"
#include "stdforms/DialogRules.h"
#include "stdforms/ui/DialogLook.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Fixed form width and base height; showMessage keeps the width and can only raise the height
// above this base.
constexpr int kMsgWidth = 473;
constexpr int kMsgHeight = 129;
} // namespace

TFConfirmMsgForm::TFConfirmMsgForm(const QString &message, bool question, QWidget *parent)
    : TFormML(parent)
    , OrgMsg(message)
{
    setObjectName(QStringLiteral("FConfirmMsgForm"));
    setWindowTitle(QStringLiteral("Message"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *panel1 = new QWidget(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setFixedHeight(17);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(20, 0, 20, 8);
    body->setSpacing(16);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("Image1"));
    m_icon->setFixedSize(40, 40);
    // A question gets the question icon; a plain message gets the information icon.
    m_icon->setPixmap(DialogIcon(question ? DialogIconKind::Question : DialogIconKind::Information)
                          .pixmap(40, 40));
    KeepOwnDoubleClick(m_icon);
    body->addWidget(m_icon, 0, Qt::AlignVCenter);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("LblMsg"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = m_message->font();
    font.setPixelSize(16);
    m_message->setFont(font);
    KeepOwnDoubleClick(m_message);
    // Lets eventFilter catch the label's double clicks before the label handles them.
    m_message->installEventFilter(this);
    body->addWidget(m_message, 1);

    auto *panel2 = new QFrame(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedHeight(41);
    StyleButtonBand(panel2);
    auto *buttons = new QHBoxLayout(panel2);
    buttons->setContentsMargins(8, 6, 8, 6);
    buttons->addStretch(1);
    m_yes = new QPushButton(QStringLiteral("&Evet"), panel2);
    m_yes->setObjectName(QStringLiteral("BtnPost"));
    // Default button, so Enter accepts the dialog.
    m_yes->setDefault(true);
    m_no = new QPushButton(QStringLiteral("&Hayır"), panel2);
    m_no->setObjectName(QStringLiteral("btnNo"));
    for (QPushButton *button : {m_yes, m_no}) {
        button->setMinimumWidth(96);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    // For a plain message m_no is hidden, so m_yes is the only button left.
    m_no->setVisible(question);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel1);
    layout->addLayout(body, 1);
    layout->addWidget(panel2);

    connect(m_yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_no, &QPushButton::clicked, this, &QDialog::reject);
    // OrgMsg stays untranslated, so a later retranslation starts from the caller's text and not
    // from an earlier translation.
    showMessage(TranslationActive ? TranslateText(OrgMsg) : OrgMsg);
}

QString TFConfirmMsgForm::shownText() const
{
    return m_message->text();
}

void TFConfirmMsgForm::showEvent(QShowEvent *event)
{
    TFormML::showEvent(event);
    // The title is set again at show time, replacing the constructor's plain title with one that
    // starts with ProgramName.
    setWindowTitle(ProgramName + QStringLiteral(" Message"));
    m_yes->setFocus();
}

void TFConfirmMsgForm::showMessage(const QString &text)
{
    m_message->setText(text);
    int height = kMsgHeight + MessageHeightIncrease(text);
    // Long words or line breaks may need more room than the rule gives.
    const int textRoom = kMsgWidth - 40 - 40 - 16;
    // Panel1 (17) + body bottom margin (8) + wrapped text height + Panel2 (41) + 12; text 40 px
    // high gives 118, so with no increase from the rule the height stays 129.
    const int needed = 17 + 8 + m_message->heightForWidth(textRoom) + 41 + 12;
    setFixedSize(kMsgWidth, qMax(height, needed));
    update();
}

bool TFConfirmMsgForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_message && event->type() == QEvent::MouseButtonDblClick) {
        if (TranslationActive)
            retranslateWithConfirmation();
        // The double click is consumed even when translation is off, so the label never sees it.
        return true;
    }
    return TFormML::eventFilter(watched, event);
}

void TFConfirmMsgForm::retranslateWithConfirmation()
{
    const QString section = QStringLiteral("LANG");
    const QString key = QStringLiteral("Textlerin Tercumesini Onaylat");
    // The key is switched on only around the one TranslateText call and written back to "0"
    // afterwards.
    WriteConfig(section, key, QStringLiteral("1"));
    {
        const ConfirmTranslations confirming;
        showMessage(TranslateText(OrgMsg));
    }
    WriteConfig(section, key, QStringLiteral("0"));
}

void ShowMessageForm(const QString &message)
{
    TFConfirmMsgForm form(message, false, MessageParent());
    form.exec();
}

bool AskWithMessageForm(const QString &message)
{
    TFConfirmMsgForm form(message, true, MessageParent());
    // Only m_yes accepts; m_no, or any other way of rejecting, yields false.
    return form.exec() == QDialog::Accepted;
}
