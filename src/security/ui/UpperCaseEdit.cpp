#include "security/ui/UpperCaseEdit.h"

#include <QLocale>
#include <QValidator>

namespace {

// Typed text is changed before the field takes it, so that whoever listens to the field (a
// data-aware editor writing its record) sees the upper-case text only.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        input = UpperCaseText(input);
        return Acceptable;
    }
};

} // namespace

QString UpperCaseText(const QString &text)
{
    static const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    return turkish.toUpper(text);
}

void KeepUpperCase(QLineEdit *edit)
{
    edit->setValidator(new UpperCaseValidator(edit));
}

UpperCaseEdit::UpperCaseEdit(QWidget *parent, bool masked)
    : QLineEdit(parent)
{
    if (masked)
        setEchoMode(QLineEdit::Password);
    KeepUpperCase(this);
}
