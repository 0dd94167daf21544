#pragma once

#include "stdforms/ui/FormML.h"
#include "translation/MachineTranslation.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// "Translate by Google": a text (edtFrom) translated by the web translation service from one
// language of LANGCODE (cbFrom) into another (cbTo); the answer goes into edtTo, a failure is
// said under it and leaves edtTo empty. The languages are read again whenever it is shown.
// "Close" hides it.
class TFCevir : public TFormML
{
    Q_OBJECT
public:
    explicit TFCevir(QWidget *parent = nullptr);

    // Chooses the languages by code (any case); false when one is not in the list.
    bool setLanguages(const QString &from, const QString &to);
    void setSourceText(const QString &text);
    QString resultText() const;
    // "Translate ->": nothing for an empty text; a missing language is refused.
    MachineTranslationResult translate();
    void reloadLanguages();

    QComboBox *cbFrom;
    QComboBox *cbTo;
    QLineEdit *edtFrom;
    QLineEdit *edtTo;
    QPushButton *btncevir;
    QProgressBar *PB;
    QPushButton *SpeedButton1;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *m_problem;
};
