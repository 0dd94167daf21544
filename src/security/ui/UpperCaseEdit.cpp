#include "security/ui/UpperCaseEdit.h"

#include <QLocale>

UpperCaseEdit::UpperCaseEdit(QWidget *parent, bool masked)
    : QLineEdit(parent)
{
    if (masked)
        setEchoMode(QLineEdit::Password);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
        static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
        const QString upper = turkish.toUpper(text);
        if (upper == text)
            return;
        const int cursor = cursorPosition();
        setText(upper);
        setCursorPosition(cursor);
    });
}
