#pragma once

#include "stdforms/ui/Simple.h"

#include <QPointer>

class DataGrid;
class QComboBox;
class QListWidget;
class QPushButton;
class ReportHost;

// "Rapor Seç": the report designs of a form's report folder. "&Ekran" shows the chosen design
// once for every selected row of the form's list (or its focused row), "&Yazıcı" prints it on the
// chosen printer. Users of level 5 and above also get the management panel (TasPanel): upload,
// update, rename, delete (into "SIL"), copy, design and a new report. "Seçilen Yazıcıyı
// Sabitle" keeps the printer for this computer, for the report or for all reports.
class TFRaporSec : public TFSimple
{
    Q_OBJECT
public:
    TFRaporSec(ReportHost &host, const QString &folder, QWidget *parent = nullptr);

    QListWidget *RFLB;
    QComboBox *CBPrinter;
    QPushButton *BtnSabitle;
    QWidget *TasPanel;
    QPushButton *BtnUpload;
    QPushButton *BtnGuncelle;
    QPushButton *BtnAdDegistir;
    QPushButton *BtnSil;
    QPushButton *BtnKopyala;
    QPushButton *BtnTasarla;
    QPushButton *BtnYeni;
    QPushButton *BtnEkran;
    QPushButton *BtnYazici;

    // The form's list (its selected rows are printed) and record detail grid.
    QPointer<DataGrid> DBG;
    QPointer<DataGrid> RDBD;

    QString folder() const { return m_folder; }
    // The folder below the data folder ("RPRTSR/FDTUye").
    QString setup_altdizin() const;
    // Lists the folder again, keeping the selection when the file is still there.
    void refreshFiles(const QString &select = QString());
    QString selectedPath() const;
    void selectFile(const QString &fileName);

    void ekranClick();
    void yaziciClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool RaporuYukle();
    QString printerKey() const;
    void preselectPrinter(bool onlyWhenStored);
    void fixPrinter();
    void runForSelectedRows(bool print);
    void design();
    void newReport();
    void copyReport();
    void removeReport();
    void renameReport();
    void updateFolder();
    void uploadReport();

    ReportHost &m_host;
    QString m_folder;
    bool m_perReport = false;
};
