#pragma once

#include "stdforms/ui/FormML.h"

class QLineEdit;
class QPushButton;

// "TL-YTL Dönüsüm": converts between old lira (TL) and new lira (YTL) in memory. Enter in an
// edit, or the convert button, converts from the edit last typed in and selects its text again.
class TFYTLCevir : public TFormML
{
    Q_OBJECT
public:
    explicit TFYTLCevir(QWidget *parent = nullptr);

    QLineEdit *ETL;
    QLineEdit *EYTL;
    QPushButton *BtnCevir;
    QPushButton *BtnKapat;

    // Converts from `source` (ETL or EYTL) into the other edit.
    void convertFrom(QLineEdit *source);

private:
    QLineEdit *m_source;
};
