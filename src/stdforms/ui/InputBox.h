#pragma once

#include "stdforms/ui/FormML.h"

class QLabel;
class QLineEdit;

// "FInputBox": one line of text (masked for passwords) under a prompt, "&Tamam" / "&Vazgeç".
class TFInputBox : public TFormML
{
    Q_OBJECT
public:
    TFInputBox(const QString &title, const QString &prompt, const QString &value, bool masked,
               QWidget *parent = nullptr);

    QString value() const;

private:
    QLineEdit *m_value;
};
