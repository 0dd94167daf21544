/*
 * Lays out a dialog as three bands: a title band with a help button, a content area left for
 * subclasses, and a bottom band whose save and cancel buttons are wired to accept and reject. On
 * each non-spontaneous show it copies the window title into the title label, applies an add-right
 * check when the configuration switch is on, and records the form's design caption. Enter clicks a
 * focused push button or moves focus to the next control, except in item views and text editors,
 * which use Enter themselves. Every close that goes through done first runs the script hook with
 * "onFormBeforeClose".
 */
#include "stdforms/ui/Simple.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Translate.h"
#include "core/settings/Config.h"
#include "stdforms/FormHooks.h"
#include "stdforms/ui/DialogLook.h"
#include "stdforms/ui/HelpWindow.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

TFSimple::TFSimple(QWidget *parent)
    : TFormML(parent)
{
    // With CustomizeWindowHint only the listed hints apply: a title but no close box, so the
    // dialog ends through its buttons or the keyboard.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *panel2 = new QFrame(this);
    panel2->setObjectName(QStringLiteral("Panel2"));
    panel2->setFixedHeight(41);
    StyleTitleBand(panel2);
    auto *titleLayout = new QHBoxLayout(panel2);
    titleLayout->setContentsMargins(12, 0, 6, 0);
    m_title = new QLabel(QStringLiteral("Adı"), panel2);
    m_title->setObjectName(QStringLiteral("Panel2Caption"));
    KeepOwnDoubleClick(m_title);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(17);
    m_title->setFont(titleFont);
    titleLayout->addWidget(m_title, 1);
    m_help = new QToolButton(panel2);
    m_help->setObjectName(QStringLiteral("SBHelp"));
    m_help->setText(QStringLiteral("&Help"));
    m_help->setIcon(DialogIcon(DialogIconKind::Help));
    m_help->setIconSize(QSize(22, 22));
    m_help->setAutoRaise(true);
    // NoFocus keeps the help button out of the focus chain, so Enter moving from field to field
    // never lands on it.
    m_help->setFocusPolicy(Qt::NoFocus);
    m_help->setToolTip(QStringLiteral("Yardım"));
    titleLayout->addWidget(m_help);

    m_panel3 = new QWidget(this);
    m_panel3->setObjectName(QStringLiteral("Panel3"));

    auto *panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setMinimumHeight(41);
    StyleButtonBand(panel1);
    auto *bandLayout = new QHBoxLayout(panel1);
    bandLayout->setContentsMargins(8, 6, 8, 6);
    bandLayout->addStretch(1);
    auto *panel44 = new QWidget(panel1);
    panel44->setObjectName(QStringLiteral("Panel44"));
    auto *buttons = new QHBoxLayout(panel44);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_post = new QPushButton(DialogIcon(DialogIconKind::Save), QStringLiteral("&Kaydet"), panel44);
    m_post->setObjectName(QStringLiteral("BtnPost"));
    // ClickFocus keeps the save button out of the Tab chain. Clicking it still focuses it, and
    // Enter then clicks it in keyPressEvent.
    m_post->setFocusPolicy(Qt::ClickFocus);
    // With auto-default off on both buttons, QDialog does not make either one press on Enter;
    // keyPressEvent decides what Enter does.
    m_post->setAutoDefault(false);
    m_cancel = new QPushButton(DialogIcon(DialogIconKind::Cancel), QStringLiteral("&Vazgeç"), panel44);
    m_cancel->setObjectName(QStringLiteral("BtnVazgec"));
    m_cancel->setAutoDefault(false);
    for (QPushButton *button : {m_post, m_cancel}) {
        button->setMinimumWidth(96);
        buttons->addWidget(button);
    }
    bandLayout->addWidget(panel44);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel2);
    layout->addWidget(m_panel3, 1);
    layout->addWidget(panel1);

    connect(m_post, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Help is looked up by whatever object name the concrete dialog carries.
    connect(m_help, &QToolButton::clicked, this, [this] { ShowHelp(objectName()); });
}

void TFSimple::showEvent(QShowEvent *event)
{
    TFormML::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimized window. Only
    // shows the program asks for refresh the title and rights.
    if (event->spontaneous())
        return;
    m_title->setText(windowTitle());
    // The switch is read as text and counts as on only when it is exactly "1". Its default "0"
    // leaves every control as built.
    if (ReadConfig(QStringLiteral("Sipmle Formlar"), QStringLiteral("Yetkilendirme"),
                   QStringLiteral("0"))
        == QStringLiteral("1"))
        Yetkilendirme(FSDM ? FSDM->UserG : QString(), DesignText(this, windowTitle()));
    CaptionKaydet();
}

void TFSimple::Yetkilendirme(const QString &userGroup, const QString &caption)
{
    const AddRightCheck check = CurrentAddRightCheck();
    // With no check installed, rights are not enforced and every control keeps its current state.
    if (!check)
        return;
    SetStatusText(QStringLiteral("User : ") + userGroup + QStringLiteral("    Form : ") + caption
                      + QStringLiteral("  ve  ") + caption + QStringLiteral(" Menu "),
                  0);
    const bool allowed = check(userGroup, caption);
    m_post->setEnabled(allowed);
    // findChildren is recursive, so editors in nested panels of the content area are reached too.
    // The two band buttons are skipped here and handled on their own.
    const QList<QWidget *> widgets = findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (widget == m_post || widget == m_cancel)
            continue;
        if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
            // Item views are not disabled, so they can still be scrolled and read; only their edit
            // triggers change with the right.
            view->setEditTriggers(allowed ? QAbstractItemView::DoubleClicked
                                                | QAbstractItemView::EditKeyPressed
                                                | QAbstractItemView::AnyKeyPressed
                                          : QAbstractItemView::NoEditTriggers);
        } else if (widget->property("dataAware").toBool()) {
            widget->setEnabled(allowed);
        }
    }
    // Cancel is enabled last, so a user without the right can always leave the dialog.
    m_cancel->setEnabled(true);
}

void TFSimple::CaptionKaydet()
{
    RecordFormName(DesignText(this, windowTitle()));
}

void TFSimple::FExcuteScript(const QString &) {}

void TFSimple::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Only bare Enter is handled here; Enter with a modifier goes to the base class.
    if (enter && event->modifiers() == Qt::NoModifier) {
        QWidget *focus = focusWidget();
        // Item views and multi-line editors use Enter themselves, for editing a cell or starting a
        // new line, so for them the key is passed on.
        const bool keepsEnter = qobject_cast<QAbstractItemView *>(focus)
                                || qobject_cast<QTextEdit *>(focus)
                                || qobject_cast<QPlainTextEdit *>(focus);
        // With auto-default off, a focused push button ignores Enter, so it is clicked here
        // instead.
        if (auto *button = qobject_cast<QPushButton *>(focus)) {
            button->click();
            return;
        }
        if (!keepsEnter) {
            // Any other control passes focus on, as Tab would. The event is consumed, so the base
            // class never sees it.
            focusNextChild();
            return;
        }
    }
    TFormML::keyPressEvent(event);
}

void TFSimple::done(int result)
{
    // The hook runs before the base class closes the dialog, whatever the result: accept, reject
    // or any other code.
    FExcuteScript(QStringLiteral("onFormBeforeClose"));
    TFormML::done(result);
}
