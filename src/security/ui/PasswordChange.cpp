/*
 * Lets a user change their password in four upper-case fields. The code field starts with the
 * session's user. The post button is rewired to change, which hands all four fields to
 * ChangePassword and closes the dialog only when the password was changed. Enter walks forward
 * through the fields, Shift+Enter walks back, and Enter on the last field submits.
 */
#include "security/ui/PasswordChange.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "security/SignIn.h"
#include "security/ui/UpperCaseEdit.h"

#include <QFormLayout>
#include <QKeyEvent>
#include <QPushButton>

TFSifreD::TFSifreD(QWidget *parent)
    : TFSimple(parent)
{
    setObjectName(QStringLiteral("FSifreD"));
    setWindowTitle(QStringLiteral("Sifre Degistirme"));
    auto *form = new QFormLayout(contentArea());
    form->setContentsMargins(16, 16, 16, 16);
    form->setSpacing(8);
    m_code = new UpperCaseEdit(contentArea());
    m_code->setObjectName(QStringLiteral("EKodu"));
    m_old = new UpperCaseEdit(contentArea(), true);
    m_old->setObjectName(QStringLiteral("EEskiSifre"));
    m_new = new UpperCaseEdit(contentArea(), true);
    m_new->setObjectName(QStringLiteral("EYeniSifre"));
    m_repeat = new UpperCaseEdit(contentArea(), true);
    m_repeat->setObjectName(QStringLiteral("EYeniSifre2"));
    form->addRow(QStringLiteral("Kullanıcı Kodu"), m_code);
    form->addRow(QStringLiteral("Eski Şifre"), m_old);
    form->addRow(QStringLiteral("Yeni Şifre"), m_new);
    form->addRow(QStringLiteral("Yeni Şifre (Tekrar)"), m_repeat);
    postButton()->setText(QStringLiteral("&Değiştir"));
    postButton()->setObjectName(QStringLiteral("BtnDegistir"));
    // Removes the post button's own connections to this form, so a click runs only change.
    disconnect(postButton(), nullptr, this, nullptr);
    connect(postButton(), &QPushButton::clicked, this, &TFSifreD::change);
    // With no FSDM the code stays empty, and change then only focuses the code field.
    m_code->setText(FSDM ? FSDM->User : QString());
    m_old->setFocus();
}

void TFSifreD::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Shift+Enter moves back one field, for example from the new password to the old one.
    if (enter && (event->modifiers() & Qt::ShiftModifier)) {
        focusPreviousChild();
        return;
    }
    // Enter in any field but the repeat moves on; in the repeat it submits.
    if (enter && focusWidget() != m_repeat) {
        focusNextChild();
        return;
    }
    if (enter) {
        change();
        return;
    }
    TFSimple::keyPressEvent(event);
}

void TFSifreD::change()
{
    // An empty code sends the focus back without any message.
    if (m_code->text().trimmed().isEmpty()) {
        m_code->setFocus();
        return;
    }
    const PasswordChangeOutcome outcome =
        ChangePassword(m_code->text().trimmed(), m_old->text(), m_new->text(), m_repeat->text());
    if (outcome.changed) {
        accept();
        return;
    }
    // An empty message means the user declined the confirmation; the dialog stays open without an
    // error.
    if (outcome.message.isEmpty())
        return;
    (outcome.field == SignInField::Code ? m_code : m_old)->setFocus();
    // A code error focuses the code field. Every other error focuses the old password.
    Prompts().showError(outcome.message);
}
