/*
 * Builds a one-line input dialog: the prompt label over an edit prefilled with the given value,
 * and a button band whose OK accepts and whose cancel rejects; the caller reads value() once it
 * closes.
 */
#include "stdforms/ui/InputBox.h"

#include "stdforms/ui/DialogLook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFInputBox::TFInputBox(const QString &title, const QString &prompt, const QString &value,
                       bool masked, QWidget *parent)
    : TFormML(parent)
{
    setObjectName(QStringLiteral("FInputBox"));
    setWindowTitle(title);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setMinimumWidth(400);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel3"));
    auto *fields = new QVBoxLayout(body);
    fields->setContentsMargins(16, 16, 16, 16);
    fields->setSpacing(6);
    auto *label = new QLabel(prompt, body);
    label->setObjectName(QStringLiteral("LPrompt"));
    label->setWordWrap(true);
    KeepOwnDoubleClick(label);
    m_value = new QLineEdit(value, body);
    m_value->setObjectName(QStringLiteral("EValue"));
    m_value->setEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    // The prefilled value is selected so typing replaces it.
    m_value->selectAll();
    // The buddy sends the label's mnemonic, when the prompt has one, to the edit.
    label->setBuddy(m_value);
    fields->addWidget(label);
    fields->addWidget(m_value);

    QList<QPushButton *> buttons;
    QFrame *band = CreateButtonBand(this, {{QStringLiteral("&Tamam"), QStringLiteral("BtnOK")},
                                           {QStringLiteral("&Vazgeç"), QStringLiteral("BtnCancel")}},
                                    &buttons);
    QPushButton *ok = buttons.at(0);
    QPushButton *cancel = buttons.at(1);
    // The default button, so Enter in the edit accepts.
    ok->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(body);
    layout->addWidget(band);

    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Focus is set here so the dialog opens ready for typing.
    m_value->setFocus();
}

QString TFInputBox::value() const
{
    return m_value->text();
}
