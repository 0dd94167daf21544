#pragma once

#include <QLineEdit>

// A line edit that turns what is typed into upper case the Turkish way (i -> İ, ı -> I), as the
// sign-in and password fields do.
class UpperCaseEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit UpperCaseEdit(QWidget *parent = nullptr, bool masked = false);
};
