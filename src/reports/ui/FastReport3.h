#pragma once

#include "stdforms/ui/FormML.h"

class QAction;
class QLabel;
class QSpinBox;
class QToolBar;
class ReportHost;
class ReportPageView;

// "FFastReport3": the preview of a prepared report. Pages are painted as they are shown; the
// tool bar prints (Ctrl+P), saves the report as PDF or HTML, moves between pages (Page Up/Down,
// Ctrl+Home/End), zooms (+ / -) and opens the design (after the "FR Rapor Tasarım" password,
// for users of level 6 and above).
class TFFastReport3 : public TFormML
{
    Q_OBJECT
public:
    explicit TFFastReport3(ReportHost &host, QWidget *parent = nullptr);

    ReportPageView *Preview;
    QToolBar *ToolBar;
    QSpinBox *EPage;
    QLabel *LPages;
    QAction *AYazdir;
    QAction *APdf;
    QAction *AHtml;
    QAction *AIlk;
    QAction *AOnceki;
    QAction *ASonraki;
    QAction *ASon;
    QAction *ABuyut;
    QAction *AKucult;
    QAction *AGenislik;
    QAction *ATasarla;
    QAction *AKapat;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showPageNumber(int page);
    void printReport();
    void saveAs(bool html);
    void openDesign();

    ReportHost &m_host;
    bool m_fitted = false;
};
