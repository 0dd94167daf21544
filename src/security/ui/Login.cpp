/*
 * Runs the sign-in dialog. On its first show it prepares the session, proposes the last user code
 * and that user's language, and lists the languages of the setup database. OK goes through a
 * per-code throttle before SignIn. Only wrong passwords are counted, and a success clears the
 * count. RunSignIn shows the dialog, then shows the password change when the temporary password
 * was used, and translates the parent window.
 */
#include "security/ui/Login.h"

#include "core/Formats.h"
#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/SqlQuery.h"
#include "core/schema/SetupDatabase.h"
#include "core/settings/ConnectionSettings.h"
#include "security/ui/PasswordChange.h"
#include "security/ui/UpperCaseEdit.h"
#include "stdforms/ui/DialogLook.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

SignInThrottle &loginThrottle()
{
    // A function-local static, so failure counts outlive each dialog. RunSignIn makes a new dialog
    // on every sign-in.
    static SignInThrottle throttle;
    return throttle;
}

bool turkishDesktop()
{
    return IsWindowsTurkish();
}

QString loginCaption(const char *english, const char *turkish)
{
    // No user language is chosen yet, so the captions follow the desktop language.
    return turkishDesktop() ? QString::fromUtf8(turkish) : QString::fromUtf8(english);
}

} // namespace

TFLogin::TFLogin(QWidget *parent)
    : TFormML(parent)
{
    setObjectName(QStringLiteral("FLogin"));
    setWindowTitle(QStringLiteral("Morva Login"));
    // The title bar carries only the title. The dialog is left through Cancel or Escape, and both
    // ask before the program closes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumWidth(380);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("Panel3"));
    auto *form = new QFormLayout(body);
    form->setContentsMargins(20, 20, 20, 12);
    form->setSpacing(10);
    m_code = new UpperCaseEdit(body);
    m_code->setObjectName(QStringLiteral("EKodu"));
    m_code->setMaxLength(15);
    m_password = new UpperCaseEdit(body, true);
    m_password->setObjectName(QStringLiteral("ESifre"));
    m_language = new QComboBox(body);
    m_language->setObjectName(QStringLiteral("CBDil"));
    m_languageLabel = new QLabel(loginCaption("Language", "Dil"), body);
    form->addRow(loginCaption("Code", "Kodu"), m_code);
    form->addRow(loginCaption("Password", "Şifre"), m_password);
    form->addRow(m_languageLabel, m_language);

    QList<QPushButton *> buttons;
    QFrame *band = CreateButtonBand(this, {{loginCaption("&Ok", "&Tamam"), QStringLiteral("BtnOk")},
                                           {loginCaption("&Cancel", "&Vazgeç"), QStringLiteral("BtnCancel")}},
                                    &buttons);
    m_ok = buttons.at(0);
    QPushButton *cancel = buttons.at(1);
    m_ok->setDefault(true);
    // With auto-default off, a focused Cancel never becomes the Enter button. Enter is handled by
    // keyPressEvent instead.
    m_ok->setAutoDefault(false);
    cancel->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(body);
    layout->addWidget(band);

    // Watches the code field so that leaving it proposes that user's language again.
    m_code->installEventFilter(this);
    connect(m_ok, &QPushButton::clicked, this, &TFLogin::tryOk);
    connect(cancel, &QPushButton::clicked, this, &TFLogin::reject);
}

void TFLogin::showEvent(QShowEvent *event)
{
    TFormML::showEvent(event);
    // Preparation runs once even when the dialog is shown again.
    if (m_prepared)
        return;
    m_prepared = true;
    PrepareSignIn();
    m_code->setText(LastUserCode());
    m_password->clear();
    loadLanguages();
    // Focus goes to the password when a code was proposed, and to the code otherwise.
    proposeLanguage();
    (m_code->text().isEmpty() ? static_cast<QWidget *>(m_code) : m_password)->setFocus();
}

void TFLogin::loadLanguages()
{
    m_language->clear();
    auto read = [this] {
        SqlQuery query(*FSDM->DBSetup);
        if (!query.exec(QStringLiteral("SELECT LANGCODE, LANGNAME FROM LANGCODE ORDER BY LANGCODE")))
            return false;
        while (query.next())
            m_language->addItem(query.value(1).toString().trimmed(), query.value(0).toString().trimmed());
        return true;
    };
    // When the LANGCODE read fails, the setup database is ensured and the read is tried once more.
    // A second failure leaves the list empty.
    if (!read() && EnsureSetupDatabase())
        read();
}

void TFLogin::proposeLanguage()
{
    // Both sides are normalized, so a user language of "" or "TR" matches an item "tr". When no
    // item matches, the current choice stays.
    const QString code = NormalizeLanguageCode(LanguageOfUser(m_code->text().trimmed()));
    for (int i = 0; i < m_language->count(); ++i) {
        if (NormalizeLanguageCode(m_language->itemData(i).toString()) == code) {
            m_language->setCurrentIndex(i);
            return;
        }
    }
}

QString TFLogin::chosenLanguage() const
{
    // Empty when no language is listed.
    return m_language->currentIndex() < 0 ? QString() : m_language->currentData().toString();
}

bool TFLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_code && event->type() == QEvent::FocusOut)
        proposeLanguage();
    return TFormML::eventFilter(watched, event);
}

void TFLogin::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter in the code field moves on to the password. Anywhere else it tries to sign in.
        if (focusWidget() == m_code) {
            m_password->setFocus();
            return;
        }
        tryOk();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    TFormML::keyPressEvent(event);
}

void TFLogin::tryOk()
{
    // When the focus is in a filled code field, OK only moves on to the password.
    if (focusWidget() == m_code && !m_code->text().trimmed().isEmpty()) {
        m_password->setFocus();
        return;
    }
    const QString code = m_code->text().trimmed();
    // While a wait is running, SignIn is not called and the try is not counted.
    const int wait = loginThrottle().secondsToWait(code, CurrentDateTime());
    if (wait > 0) {
        Prompts().showWarning(TranslateText(QStringLiteral("Çok sayıda hatalı giriş yapıldı; "
                                                           "lütfen %1 saniye sonra tekrar deneyiniz."))
                                  .arg(wait));
        return;
    }
    const SignInOutcome outcome = SignIn(code, m_password->text(), chosenLanguage());
    if (!outcome.ok) {
        // Only password errors count toward the wait; an unknown code does not.
        if (outcome.field == SignInField::Password)
            loginThrottle().recordFailure(code, CurrentDateTime());
        QLineEdit *field = outcome.field == SignInField::Password ? m_password : m_code;
        field->setFocus();
        field->selectAll();
        Prompts().showError(outcome.message);
        return;
    }
    // A success clears the count for this code, so its next wrong password starts again from one.
    loginThrottle().recordSuccess(code);
    m_outcome = outcome;
    accept();
}

void TFLogin::reject()
{
    UserLevel = 0;
    // Answering "no" keeps the dialog open.
    if (!Prompts().askConfirm(TranslateText(QStringLiteral("Program Kapanacaktır ; Emin misiniz ?"))))
        return;
    TFormML::reject();
}

bool RunSignIn(QWidget *parent)
{
    TFLogin dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The temporary password was used, so the change dialog follows before the main window is
    // translated.
    if (dialog.outcome().mustChangePassword) {
        Prompts().showInfo(TranslateText(QStringLiteral("Geçiçi olarak verilmiş şifreyi değiştirmek zorundasınız.")));
        TFSifreD change(parent);
        change.exec();
    }
    // The parent window is translated into LanguageCode as it stands after the sign-in.
    TranslateForm(parent, LanguageCode);
    return true;
}
