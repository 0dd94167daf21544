#pragma once

#include "stdforms/ui/StdDev.h"

class FieldProblemMark;
class QLineEdit;
class QTabWidget;

// "Satış Personelleri": the sales staff (DTPERSONEL) with its three record tabs and the jumps
// to a salesperson's members ("Üyelerim") and contracts ("Sözleşmeler"). The staff password
// (PASS) is typed into a masked box and stored as a hash; it is not read into the list, so it
// is never listed, exported or written into audit rows. A selection returns ID.
class TFDTPersonel : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFDTPersonel(QWidget *parent = nullptr);

    QTabWidget *PCPersonel;
    QLineEdit *PASS;
    QAction *mnuUyelerim;
    QAction *mnuSozlesmeler;

    // The members the salesperson sold to.
    void UyelerimExecute();
    // The salesperson's contracts.
    void SozlesmelerExecute();

    // A typed password is a change like any other: leaving it asks first.
    void BtnVazgecClick() override;

    FieldProblemMark *problemMark() const { return m_mark; }
    // The columns the list reads: every column of DTPERSONEL but PASS.
    static QStringList ListColumns();

private:
    void buildRecordPage();
    void storePassword();

    FieldProblemMark *m_mark;
    QString m_typedPassword;
};
