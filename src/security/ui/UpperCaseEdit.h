#pragma once

#include <QLineEdit>

// Text in upper case the Turkish way (i -> İ, ı -> I), as the sign-in and password fields type.
QString UpperCaseText(const QString &text);
// Turns what is typed into `edit` into upper case before the field takes it.
void KeepUpperCase(QLineEdit *edit);

// A line edit that types in upper case, as the sign-in and password fields do.
class UpperCaseEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit UpperCaseEdit(QWidget *parent = nullptr, bool masked = false);
};
