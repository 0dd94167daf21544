#pragma once

#include "stdforms/ui/FormML.h"

class QLabel;
class QPushButton;

// The program's message form: the message, "&Evet" and (for questions) "&Hayır". A fresh one
// is made for every message so a grown height never carries over.
class TFConfirmMsgForm : public TFormML
{
    Q_OBJECT
public:
    TFConfirmMsgForm(const QString &message, bool question, QWidget *parent = nullptr);

    // The message as the caller passed it, untranslated.
    QString OrgMsg;

    QString shownText() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMessage(const QString &text);
    void retranslateWithConfirmation();

    QLabel *m_icon;
    QLabel *m_message;
    QPushButton *m_yes;
    QPushButton *m_no;
};

// ShowInfo / AskConfirm through the message form.
void ShowMessageForm(const QString &message);
bool AskWithMessageForm(const QString &message);
