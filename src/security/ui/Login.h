#pragma once

#include "security/SignIn.h"
#include "stdforms/ui/FormML.h"

class QComboBox;
class QLabel;
class QPushButton;
class UpperCaseEdit;

// "FLogin": user code, password and language. Closing it without signing in asks whether the
// program should end; the caller ends it when the dialog is rejected.
class TFLogin : public TFormML
{
    Q_OBJECT
public:
    explicit TFLogin(QWidget *parent = nullptr);

    // The outcome of the last successful sign-in (e.g. a forced password change).
    const SignInOutcome &outcome() const { return m_outcome; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadLanguages();
    void proposeLanguage();
    void tryOk();
    QString chosenLanguage() const;

    UpperCaseEdit *m_code;
    UpperCaseEdit *m_password;
    QLabel *m_languageLabel;
    QComboBox *m_language;
    QPushButton *m_ok;
    SignInOutcome m_outcome;
    bool m_prepared = false;
};

// The sign-in the main window runs on its first show and from its sign-in/out commands.
bool RunSignIn(QWidget *parent);
