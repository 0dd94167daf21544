/*
 * A date edit whose lowest date stands for "no date", shown blank through the special value text,
 * and whose plain Enter commits the typed text and emits entered().
 */
#include "stdforms/ui/DateBox.h"

#include <QKeyEvent>

namespace {
const QDate kEmptyDate(1900, 1, 1);
}

TDateBox::TDateBox(const QString &name, QWidget *parent)
    : QDateEdit(parent)
{
    setObjectName(name);
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Making the empty date the minimum lets the special value text show in its place.
    setMinimumDate(kEmptyDate);
    setSpecialValueText(QStringLiteral(" "));
    setFixedWidth(120);
    clearDate();
}

bool TDateBox::isEmpty() const
{
    return date() == kEmptyDate;
}

void TDateBox::clearDate()
{
    setDate(kEmptyDate);
}

void TDateBox::keyPressEvent(QKeyEvent *event)
{
    // Plain Enter, on the main keys or the keypad, is taken here; with Shift, Ctrl or Alt held it
    // goes to QDateEdit as usual.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // The typed text becomes the date before listeners of entered() read it.
        interpretText();
        emit entered();
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}
