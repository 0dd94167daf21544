#pragma once

#include "stdforms/ui/StdDev.h"

class QGroupBox;
class QLabel;

// "Grup Tanımları": the group rows of USER, each with its rights rows (USERD) under the record,
// saved together with it. "Tüm Modülleri Ekle" gives the group a row for every recorded form
// caption it lacks (flags by its level) and a menu row with every right; the two "Seçili Satır"
// commands grant or take every right of the line under the cursor. The entry permissions and
// per-program levels of the programs sharing USER are kept, not used, by this system.
class TFUserGrup : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFUserGrup(QWidget *parent = nullptr);

    TDDSet *tYetkiler; // the group's USERD rows
    QGroupBox *GBGirisIzinleri;
    QLabel *LGirisSinirlamasi;
    QLabel *LYetkiSeviyesi;
    QAction *mnuTumModulleriEkle;
    QAction *mnuTumYetkileriVer;
    QAction *mnuTumYetkileriKaldir;

    void TumModulleriEkleExecute();
    // Every right of the current rights line granted (true) or taken (false); the line is kept
    // with the group's changes and the next line becomes current.
    void SetAllRightsOfLine(bool granted);

private:
    void buildRecordPage();
    void buildRightsLines();
    void showModuleSwitches();
    // The group on screen saved (with its lines) without leaving it.
    void saveGroupInPlace();

    bool m_levelsShown = false;
};
