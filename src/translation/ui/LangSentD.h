#pragma once

#include "stdforms/ui/StdDev.h"

class QCheckBox;
class QLabel;

// "Translations": the rows of LANGSENTD on the setup connection, edited in the list. Each row
// shows its text's form, component and source text ("Caption"), and the English translation
// of the same text; the translation and its kind are typed in the grid. "Tercüme et" harvests
// the form the editor was opened from, "Data Module Tercüme Et" the data modules, and the copy
// button ("&Tüm Formlarda Çevir") gives the row's translation to every caption with the same
// source text. The check box switches machine translation on and off (the picture flips it).
// Every change empties the session's translation cache.
class TFLangSentD : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFLangSentD(QWidget *parent = nullptr);

    QCheckBox *CBG;
    QLabel *PGoogle;
    QAction *evrimYap1;
    QAction *DMveSDMninevriminiYap1;

    // "&Tüm Formlarda Çevir" on the current row.
    void TumFormlardaCevir();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkRow(TDDSet &ds);
    void reread(int row);
};
