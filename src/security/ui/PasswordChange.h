#pragma once

#include "stdforms/ui/Simple.h"

class UpperCaseEdit;

// "FSifreD": a user changes their password (old, new, new again).
class TFSifreD : public TFSimple
{
    Q_OBJECT
public:
    explicit TFSifreD(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void change();

    UpperCaseEdit *m_code;
    UpperCaseEdit *m_old;
    UpperCaseEdit *m_new;
    UpperCaseEdit *m_repeat;
};
