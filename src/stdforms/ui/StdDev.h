#pragma once

#include "core/dataset/DDSet.h"
#include "stdforms/ColumnLayouts.h"
#include "stdforms/DataSource.h"
#include "stdforms/GridColumn.h"
#include "stdforms/StdFormRules.h"
#include "stdforms/ui/DataEditors.h"
#include "stdforms/ui/DataGrid.h"
#include "stdforms/ui/DateBox.h"
#include "stdforms/ui/FormML.h"

#include <QPointer>

#include <functional>

class GridFilterBox;
struct FormDesign;
class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTabBar;
class QTabWidget;
class QToolBar;
class QToolButton;

// The standard data-entry form: a list view ("Liste", TSG) with the grid DBG over tDBG, a
// record view ("Kayit", TSR) with the subclass's editors on Panel3, an optional detail view
// ("Detay", TSD), the actions of StdActList with the user's rights on each, record navigation,
// mandatory fields, copy, delete and the selection protocol (Seç ends a modal form with 99 and
// the first field of the row in SelectedValue).
//
// A subclass, in its constructor: names the caption (setWindowTitle), sets tDBG's eTableName
// (and eFilter, eOrder... or a fixed command text), optionally declares fields and columns
// (DBG->setColumns), puts editors on the record page (addText, addMoney, addDate, addLookup...,
// or its own widgets on Panel3 / recordLayout()), and adds its own menu items (addMenuItem).
// Openers (FormOpeners.h) then set AP, Modal and SecModu and show it.
//
// A record with detail lines (a contract and its plan lines, an invoice and its lines):
//   lines.eTableName = "FATISL";
//   lines.setMasterLink(tDBG, "FATID", "FATID");  // the lines of the record on screen
//   setRecordDetail(&lines);                      // shown in RDBD under the editors
//   addDetailTable(&other);                       // further tables edited with the record
// Lines typed in RDBD are kept in memory (batch updates) and "Kaydet" writes the record, its
// lines and the further detail tables in one transaction (TSaveTransaction), then runs
// UpdateBatch_DigerDetayTablolar inside it. A refused row (foreign key, duplicate key, NOT NULL,
// a row another workstation changed, a stop raised by a hook) writes nothing: the message names
// the line, and the record stays in edit with every value and line still on screen. Entering
// RDBD while the record is new first checks the record and gives it its key (the error is
// shown and the focus goes back), so lines carry their record's key; an identity key given by
// the first save reaches the kept lines before they are written. Lines are never dropped
// without a word: leaving the record, closing, cancelling or moving to another record saves
// them or asks first, and sorting RDBD keeps them. Deleting a selection of rows is one
// transaction too: one refused row deletes none, and the message names it.
//
// The list is filtered on the server, never in memory. Filitrele composes, each piece in
// brackets and every value bound: the grid's filter row (FGridFilter), the date bar, the
// chosen filter tab, the subclass's own conditions, and apart from them the branches. A list
// with no condition reads at most FormMaxKayitSayisi rows. A subclass, in its constructor:
//   setDateBarField("TARIH", 2);       // the date bar on TARIH, this month to start with;
//                                      // SDTP1->date() / SDTP2->date() are the range shown
//   addDateBarWidget(onlyPlanned);     // its own switch beside the bar's filter button
//   setFilterTabs("SUBEID", "&1 11:: Merkez\n&2 12:: Liman");  // or a statement listing values
//   void addListConditions(BoundText &c) override   // its own conditions, values bound:
//   { AppendBoundCondition(c, {"GERCEKLESTI = ?", {0}}); }
// and calls Filitrele() when one of its own switches changes. branchBoxValue() is the branch
// box's list (",01,03,"); the signed-in user's own branches hold whatever the box says.
//
// The design row (FORMLAR) is read when the form is first shown: what the subclass set in its
// constructor (captions, date field, tabs, mandatory fields, size) is written into a new row
// and then the row decides; a row changed in the design editor applies at the next opening.
// Column layouts (order, widths, visibility) are restored from the user's layout file.
class TFStdDev : public TFormML
{
    Q_OBJECT
public:
    explicit TFStdDev(QWidget *parent = nullptr);
    ~TFStdDev() override;

    // Views and their parts
    QTabWidget *PC;
    QWidget *TSG;
    QWidget *Panel1;
    QWidget *Panel2;
    QWidget *cxStdGrid;
    DataGrid *DBG;
    QTabBar *TabG;
    QWidget *GBAlt;
    QLabel *LCount;
    QWidget *TSR;
    QWidget *Panel3;
    QWidget *cxStdRGrid;
    DataGrid *RDBD;
    QWidget *PAltToplam;
    QWidget *Panel5;
    QWidget *TSD;
    QWidget *Panel7;
    QWidget *cxStdDGrid;
    DataGrid *DBD;

    // Data
    TDDSet *tDBG;
    TDataSource *dsDBG;
    TDDSet *TDBD;
    TDataSource *dsDBD;

    // Bars and menus
    QMenuBar *StdMenu;
    QToolBar *BMBarCaption;
    QLabel *mnuFormCaption;
    QToolBar *BMBarSmlStd;
    QWidget *PStdT;
    QToolBar *BMBarDBNav;
    QLabel *mnuRecInfo;
    TDateBox *SDTP1;
    TDateBox *SDTP2;
    QPushButton *dxbbFilter;
    QToolButton *dxbbTarih; // the date bar's ranges
    QLineEdit *BESubeler;
    GridFilterBox *GFilterBox;
    QMenu *pMnuAraclar;
    QMenu *PMnuListele;
    QStatusBar *SBar;

    // StdActList
    QAction *AEkle;
    QAction *AYenile;
    QAction *AGor;
    QAction *ASil;
    QAction *ASec;
    QAction *ACogalt;
    QAction *ADetay;
    QAction *AYazdir;
    QAction *AListele;
    QAction *AFilitre;
    QAction *Kapat;
    QAction *AKaydet;
    QAction *AOnceki;
    QAction *ASonraki;
    QAction *AIlkKayit;
    QAction *ASonKayit;
    QAction *ADgeri;
    QAction *ADYenile;
    QAction *ADYazdir;
    QAction *ARecSatirSil;
    QAction *AKayitGecmisi;
    QAction *btnKaydetYeni;
    QAction *btnFormKapat;
    QAction *AGFilitre;
    // Design actions ("Araçlar")
    QAction *AZorunlu;
    QAction *AFormDizayn;
    QAction *AFormSil;
    QAction *AFormTasKaydet;
    QAction *AFormTasAc;
    QAction *AKolonTasSifirla;
    QAction *btnFormBoyutlariniKaydet;
    // Language actions: the translation table of this form (Ctrl+Alt+L), and the form shown
    // again in English, Turkish, German or Russian (Ctrl+Alt+E, T, G, R).
    QAction *ADilTablo;
    QAction *AEnglish;
    QAction *ATurkish;
    QAction *AGerman;
    QAction *ARussian;

    // Run-time state
    bool YetkiEkle = true;
    bool YetkiYenile = true;
    bool YetkiSil = true;
    bool YetkiSec = true;
    bool YetkiCogalt = true;
    bool YetkiYazdir = true;
    bool YetkiListele = true;
    bool YetkiDetay = true;
    bool KayitSayfasiAktif = false; // keep the record view without editors
    QString FormMaxKayitSayisi = QStringLiteral("1000");
    bool Modal = false;
    int AP = 0; // view to open in: 0 list, 1 record, 2 detail
    bool SecModu = false;
    bool Secildi = false;
    QString IslemMode;
    QString ZorunluAlan; // "AD,SOYAD,"
    QStringList ZorunluAlanlar;
    QString OrgEFilter;
    bool Browser = false;
    QString CTSG;
    QString CTSR;
    QString CTSD;
    QString DETAYTABLO;
    QString DETAYKEY;
    QString MASTERKEY;
    TDDSet *tGrid;
    TDDSet *tRec = nullptr;
    TDDSet *tDetay = nullptr;
    bool TasarimAktif = true;
    QString TnmFile;  // the layout file's first name (not used for storage)
    QString TnmFile2; // the layout file

    // Filter state
    BoundText FGridFilter; // the grid's filter row
    QString TarihFilitrelemeAlani;
    bool TarihFiltresiAktif = false;
    BoundText TarihFilitresi;
    QString FilitrelemeAlani; // the tab column
    QString TabSql;
    QString Tabs;
    int TabGenisligi = 0;
    BoundText TabFilitresi;

    // Record page helpers: a labelled row in the two-column layout of Panel3.
    QGridLayout *recordLayout();
    QWidget *addEditor(const QString &label, QWidget *editor, int span = 1);
    TDBEdit *addText(const QString &label, const QString &field);
    TDBNumberEdit *addNumber(const QString &label, const QString &field,
                             const QString &displayFormat = QString());
    TDBMoneyEdit *addMoney(const QString &label, const QString &field);
    TDBDateEdit *addDate(const QString &label, const QString &field);
    TDBCheckBox *addCheck(const QString &caption, const QString &field, int checkedValue = 1);
    TDBMemo *addMemo(const QString &label, const QString &field);
    TDBComboBox *addCombo(const QString &label, const QString &field, const QStringList &items,
                          bool listOnly = false);
    TDBLookupCombo *addLookup(const QString &label, const QString &keyField,
                              std::shared_ptr<LookupList> list);
    // The record detail under the editors (RDBD); its updates are kept until the record is
    // saved (batch updates are switched on). The detail view (DBD).
    void setRecordDetail(TDDSet *detail);
    void setDetail(TDDSet *detail);
    // A further detail table edited with the record (not shown by the base): saved in the
    // record's transaction (posted, then its kept updates sent) and cancelled with it.
    void addDetailTable(TDDSet *table);
    // The record, its lines or a further detail table hold changes not yet saved.
    bool hasUnsavedWork() const;
    // An item of the form's own menu (on the menu bar itself when `menu` is empty); its
    // enabling follows the menu rights row.
    QAction *addMenuItem(const QString &menu, const QString &caption,
                         std::function<void()> handler);

    // The date bar filters the list on `field` (a date column of the list), from the range
    // `initialRange` chooses (SDTP1->Tag: 1 today, 2 this month, 3 this year, 4 today to the
    // month's end, 0 empty boxes). Call in the constructor.
    void setDateBarField(const QString &field, int initialRange = 1);
    // A control of the form's own on the date bar, after its filter buttons.
    void addDateBarWidget(QWidget *widget);
    // Filter tabs under the list on `field`: `captions` one per line ("&1 Merkez"; a value
    // before "::" is compared as a number), or `sql`, a SELECT whose first column lists the
    // values ("&0 HEPSI" comes first either way). Call in the constructor.
    void setFilterTabs(const QString &field, const QString &captions,
                       const QString &sql = QString(), int width = 0);
    // The branch box's list (",01,03,"), empty for all of the user's branches.
    QString branchBoxValue() const;
    // Reads (or writes, for a new form) the design row and applies it; once per form.
    void ReadFormValues();
    // "Kolon Tasarımını Kaydet": the layouts of DBG, RDBD and DBD into the layout file.
    void ListeAlanlariniKaydet();
    // A filter tab was chosen.
    void TabGChange(int index);
    // The grid's filter row changed: FGridFilter is made anew and the list filtered.
    void GridFilterChanged();
    void AZorunluExecute();
    void AFormDizaynExecute();
    void AFormSilExecute();
    void AFormTasAcExecute();
    void AKolonTasSifirlaExecute();
    void FormBoyutlariniKaydetExecute();

    // Virtual operations
    virtual void BtnVazgecClick();
    virtual void RecordNoShow();
    virtual void PCChange();
    virtual void ADetayExecute();
    virtual void AKaydetExecute();
    virtual void Filitrele();
    // Saves what else the record brings: runs inside the save's transaction after the record,
    // its lines and the detail tables were written; a stop (EException) undoes the whole save.
    virtual void UpdateBatch_DigerDetayTablolar() {}
    // Drops what else the record brought; runs after every cancel of the record.
    virtual void CancelBatch_DigerDetayTablolar() {}
    // A form's own rule for the rows of a delete selection: asked with each row current in
    // tGrid, inside the delete's transaction; false skips the row (the form tells why), and
    // what the form writes here (a backup copy) is part of the delete.
    virtual bool acceptsRowDelete() { return true; }
    // The form's own conditions on the list, added after the grid's, the date bar's and the
    // tab's: AppendBoundCondition(conditions, {"KASAID = ?", {id}}). Runs in every Filitrele.
    virtual void addListConditions(BoundText &conditions) { Q_UNUSED(conditions); }

    // A form whose list is not a table of its own (a statement over a view) adds, edits and
    // deletes in its own way.
    virtual void AEkleExecute();
    virtual void AYenileExecute();
    void AGorExecute();
    // Deletes the selected rows (asked first) in one transaction.
    virtual void ASilExecute();
    void ASecExecute();
    void ACogaltExecute();
    void KapatExecute();
    void ADgeriExecute();
    void KaydetYeniExecute();
    void navigate(QAction *action);
    void RecordShow();
    // Applies the holder's rights on this form to the actions and to StdMenu.
    void Yetkilendirme(const QString &userGroup, const QString &caption);
    // Mandatory fields: the first empty one stops the save with its message.
    void ZorunluAlanKontrol();

    // The name users know a field by: its display label, its editor's label, its column's
    // caption, else the field name.
    QString fieldCaption(const QString &field) const;
    // The first field of the current row as text (the key a selection returns); empty
    // without rows.
    static QString FirstFieldText(const TDDSet &ds);
    // The view on screen: 0 list, 1 record, 2 detail.
    int currentView() const;
    bool hasRecordPage() const;
    bool hasDetailPage() const;
    // Records are typed into the list grid: by default when the form has no record page or
    // its design row allows it (LGIRIS 1). A list that is changed in other windows (a
    // statement) says no.
    virtual bool editsInList() const { return m_listEntry || !hasRecordPage(); }
    // Runs an action's work; a stop (EException) or any other exception is shown, a silent
    // abort (EAbort) is not. Every entry from Qt into the form's work goes through it.
    bool runGuarded(const std::function<void()> &work);
    // Asks whether typed changes may be dropped: the warning "Kaydetmeden Çıkıyorsunuz !" with
    // "Hayır" as the default answer, so Escape then Enter keeps them.
    bool confirmDiscard();

protected:
    // Saves or checks before the record view is left for another view or record (the record,
    // its lines and detail tables, without leaving the view).
    void saveBeforeLeaving();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildViews();
    void buildActions();
    void buildLanguageActions();
    void buildBars();
    void buildDateBar();
    void buildBranchBox();
    void buildDesignActions();
    void applyDesign(const FormDesign &design);
    // The date bar's column, when it is a plain name of the list (else none, said on the
    // status line).
    void useDateField(const QString &field, const QStringList &columns);
    FormDesign builtInDesign() const;
    void applyInitialDateRange();
    void fillTabs();
    void chooseBranches();
    QStringList listColumns() const;
    bool readList();
    // Filitrele for a filter that may not have changed: the list is read again only when its
    // conditions did change.
    void filterOnChange();
    void restoreColumnLayouts();
    TVorlindDB *designConnection() const;
    QAction *action(const QString &name, const QString &caption, const QString &icon = QString());
    void FormShow();
    void openList();
    void prunePages();
    void updateActions();
    void updateStateText();
    void countRows();
    void showView(QWidget *page);
    void saveRecordWithDetails();
    QList<TDDSet *> detailTablesToSave() const;
    void cancelDetails();
    bool detailsUnsent() const;
    void enterRecordDetail(QWidget *previous);
    bool recordDetailKey(QKeyEvent *event);
    void appendLine();
    QString rowDescription(const DataGrid *grid, const TDDSet &ds, const QVariantList &row) const;
    QString refusalText(const TDDSet &ds, const DataGrid *grid) const;
    QString deleteRefusalText(const SqlFailure &failure, const QVariantList &row,
                              bool inSelection) const;
    bool closeQuery();
    bool mayClose();
    void closeData();
    QString expandedDetailCaption() const;
    void focusField(const QString &field);

    bool m_shown = false;
    bool m_leaveApproved = false; // closing was asked for and allowed
    bool m_closed = false;
    int m_serverRows = -1; // rows of the list counted on the server; -1 until counted
    int m_countGeneration = 0; // the count whose answer is awaited
    int m_editorRows = 0;
    QGridLayout *m_recordLayout = nullptr;
    QList<QAction *> m_menuItems;
    QList<int> m_hooks;
    QList<QPointer<TDDSet>> m_detailTables;
    bool m_enteringDetail = false;
    bool m_designRead = false;
    QAction *m_branchLabelAction = nullptr; // "Sube :" and the branch box on the caption band
    QAction *m_branchBoxAction = nullptr;
    bool m_listEntry = false;   // the list grid takes typing (LGIRIS)
    bool m_detailEntry = false; // DGIRIS
    int m_tabIndex = 0;         // the tab whose condition holds
    bool m_readOnlyWhenChanged = false;
    bool m_listApplied = false; // the list was read with the conditions below
    BoundText m_appliedUser;
    BoundText m_appliedBranch;
    QString m_appliedTop;
};

// The key the last selection chose (first field of the row, as text).
extern QString SelectedValue;
