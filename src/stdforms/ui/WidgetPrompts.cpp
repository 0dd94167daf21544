/*
 * Implements the prompts interface with the program's own dialogs. Information and confirmation go
 * to the message form; warnings, errors and plain text go to a one-button QMessageBox.
 * Yes/No/Cancel and warning questions use boxes with named, translated buttons, text input uses
 * TFInputBox, and the wait form and balloon go to their widgets. Each box is parented by
 * MessageParent and shows a DialogIcon picture instead of the standard icon.
 */
#include "stdforms/ui/WidgetPrompts.h"

#include "core/Translate.h"
#include "stdforms/ui/ConfirmMsgForm.h"
#include "stdforms/ui/DialogLook.h"
#include "stdforms/ui/HintBalloon.h"
#include "stdforms/ui/InputBox.h"
#include "stdforms/ui/WaitForm.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// The caption is translated and the object name set, so the button can be found by name; the
// minimum width keeps short captions from making narrow buttons.
QPushButton *addButton(QMessageBox &box, const char *name, const char *caption,
                       QMessageBox::ButtonRole role)
{
    QPushButton *button = box.addButton(TranslateText(QString::fromUtf8(caption)), role);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(90);
    return button;
}

void messageBox(QMessageBox::Icon icon, const QString &text, DialogIconKind picture)
{
    QMessageBox box(MessageParent());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setProperty("iconKind", int(icon));
    // A NoIcon box shows no picture, so the Information picture passed by showPlain is not used.
    if (icon != QMessageBox::NoIcon)
        box.setIconPixmap(DialogIcon(picture).pixmap(48, 48));
    box.setText(text);
    // The single button is both default and escape button, so Enter and Esc both close the box.
    QPushButton *ok = addButton(box, "BtnOK", "&Tamam", QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

} // namespace

void WidgetPrompts::showInfo(const QString &text)
{
    ShowMessageForm(text);
}

bool WidgetPrompts::askConfirm(const QString &text)
{
    return AskWithMessageForm(text);
}

void WidgetPrompts::showWarning(const QString &text)
{
    messageBox(QMessageBox::Warning, text, DialogIconKind::Warning);
}

void WidgetPrompts::showError(const QString &text)
{
    messageBox(QMessageBox::Critical, text, DialogIconKind::Error);
}

void WidgetPrompts::showPlain(const QString &text)
{
    messageBox(QMessageBox::NoIcon, text, DialogIconKind::Information);
}

UserPrompts::Answer WidgetPrompts::askYesNoCancel(const QString &text)
{
    QMessageBox box(MessageParent());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setProperty("iconKind", int(QMessageBox::Question));
    box.setIconPixmap(DialogIcon(DialogIconKind::Question).pixmap(48, 48));
    box.setText(text);
    QPushButton *yes = addButton(box, "BtnYes", "&Evet", QMessageBox::YesRole);
    QPushButton *no = addButton(box, "BtnNo", "&Hayır", QMessageBox::NoRole);
    QPushButton *cancel = addButton(box, "BtnCancel", "&İptal", QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    // Yes and No are matched by the clicked button; anything else, including Esc through the
    // cancel button, answers Cancel.
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Cancel;
}

bool WidgetPrompts::askWarning(const QString &title, const QString &text)
{
    QMessageBox box(MessageParent());
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowTitle(title);
    box.setProperty("iconKind", int(QMessageBox::Warning));
    box.setIconPixmap(DialogIcon(DialogIconKind::Warning).pixmap(48, 48));
    box.setText(text);
    QPushButton *yes = addButton(box, "BtnYes", "&Evet", QMessageBox::YesRole);
    QPushButton *no = addButton(box, "BtnNo", "&Hayır", QMessageBox::NoRole);
    // No is default, escape button and focused, so neither Enter nor Esc confirms; only a click on
    // Yes returns true.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    no->setFocus();
    box.exec();
    return box.clickedButton() == yes;
}

// `value` is the initial text and is overwritten only on Accepted; on cancel it keeps what the
// caller passed. An empty hint shows the prompt in its place.
bool WidgetPrompts::askText(const QString &prompt, const QString &hint, QString *value, bool masked)
{
    // The title bar is not always drawn (no window manager): the prompt also heads the box.
    TFInputBox dialog(prompt, hint.isEmpty() ? prompt : hint, *value, masked, MessageParent());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *value = dialog.value();
    return true;
}

void WidgetPrompts::showWaitForm(const QString &text)
{
    ShowWaitFormWidget(text);
}

void WidgetPrompts::hideWaitForm()
{
    HideWaitFormWidget();
}

void WidgetPrompts::showHintBalloon(const Balloon &balloon)
{
    ShowHintBalloonWidget(balloon);
}
