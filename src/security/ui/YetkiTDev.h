#pragma once

#include "stdforms/ui/StdDev.h"

// "Yetki Tanımlama": the rights rows (USERD) of one form, the one whose caption the opener left
// in RightsEditFormCaption, and of its menu (caption + " Menu"). Rows are found as the rights
// check finds them (folded captions), so every row that decides a right is listed here. Rows are
// edited in the list; a new row is for the edited form. "Kullanıcıları Ekle" / "Grupları Ekle"
// give every user / group without a row one with every right; "Kullanıcıya Tüm Yetkileri Ver" /
// "Kullanıcıdan Tüm Yetkileri Al" grant or take every right of the row under the cursor.
class TFYetkiTDev : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFYetkiTDev(QWidget *parent = nullptr);

    // The caption whose rights are edited.
    const QString &editedCaption() const { return m_caption; }

    QAction *mnuKullanicilariEkle;
    QAction *mnuGruplariEkle;
    QAction *mnuTumYetkileriVer;
    QAction *mnuTumYetkileriAl;

    void KullanicilariEkleExecute();
    void GruplariEkleExecute();
    void SetAllRightsOfRow(bool granted);

    // The rows are looked up again each time the list opens.
    void Filitrele() override;

private:
    void addHolders(bool users);

    QString m_caption;
};
