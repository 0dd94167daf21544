#pragma once

#include "reports/designer/DesignEditing.h"
#include "stdforms/ui/FormML.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class ReportHost;
class ReportPageView;

// "Rapor Tasarımı": the design editor. The tree on the left holds the pages, their bands and
// objects, the styles, variables and queries; the table on the right the chosen part's settings
// and, below it, its text (an object's text with its [expressions], a query's SQL, a variable's
// value). The preview in the middle lays the report out again over the run's data shortly after
// every change and names the problem when the design cannot run. F5 refreshes the preview,
// Ctrl+S saves, Del removes the chosen part.
class TFReportDesigner : public TFormML
{
    Q_OBJECT
public:
    explicit TFReportDesigner(ReportHost &host, QWidget *parent = nullptr);

    QTreeWidget *TreeDesign;
    QTableWidget *Ozellikler;
    QPlainTextEdit *MIcerik;
    ReportPageView *Onizleme;
    QLabel *LHata;
    QAction *AKaydet;
    QAction *AFarkliKaydet;
    QAction *ASil;
    QAction *AYukari;
    QAction *AAsagi;
    QAction *AOnizle;
    QAction *AKapat;
    QMenu *MnuBant;
    QMenu *MnuNesne;

    // The part shown in the table (tests choose parts with select()).
    DesignNode currentNode() const { return m_current; }
    void select(const DesignNode &node);
    // Sets a setting of the chosen part as the table would.
    void setProperty(const QString &property, const QString &value);
    bool isModified() const { return m_modified; }
    bool save();
    // Lays the report out now and shows the page (the timer does this after changes).
    void refreshPreview();
    void addBand(BandKind kind);
    void addItem(const QString &type);
    void removeCurrent();
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildTree();
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, const DesignNode &node);
    void addBandNodes(QTreeWidgetItem *parent, const DesignNode &bandNode);
    void showProperties();
    void propertyEdited(int row, int column);
    void contentEdited();
    void changed(bool structure);
    void moveCurrent(int delta);
    void saveAs();
    void updateTitle();
    // Asks to save unsaved changes; false when the window should stay open.
    bool confirmLeave();

    ReportHost &m_host;
    DesignNode m_current;
    QList<DesignNode> m_nodes;
    QTimer *m_previewTimer;
    bool m_modified = false;
    bool m_filling = false;
    bool m_fitted = false;
};
