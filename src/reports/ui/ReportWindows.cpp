/*
 * Connects the report code to its windows. WindowOutputs handles the outputs of text reports, and
 * EngineWindows handles the report engine's windows; RegisterReportWindows installs one static
 * instance of each together with the standard form tools. The list print uses GridLayoutColumns to
 * build a default layout from the form's main grid, and the spreadsheet export sends the grid on
 * screen with its hidden columns left out.
 */
#include "reports/ui/ReportWindows.h"

#include "reports/ExportFiles.h"
#include "reports/RawPrint.h"
#include "reports/ReportHost.h"
#include "reports/ReportRunning.h"
#include "reports/SpreadsheetExport.h"
#include "reports/TextReport.h"
#include "reports/ui/ChoiceDialogs.h"
#include "reports/ui/Cikti.h"
#include "reports/ui/DosCikti.h"
#include "reports/ui/FastReport3.h"
#include "reports/ui/FormReports.h"
#include "reports/ui/PrnSetup.h"
#include "reports/ui/ReportDesigner.h"
#include "reports/ui/ReportOutputDialogs.h"
#include "reports/ui/TextFileDialogs.h"

#include "core/Prompts.h"
#include "stdforms/ui/DataGrid.h"
#include "stdforms/ui/DataGridModel.h"
#include "stdforms/ui/DialogLook.h"
#include "stdforms/ui/FormRegistry.h"
#include "stdforms/ui/ReportQuestion.h"
#include "stdforms/ui/StdDev.h"
#include "stdforms/ui/StdFormTools.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QUrl>

namespace {

// Each output opens modally over MessageParent() and reports its own failures, so text reports get
// no result back.
class WindowOutputs : public TextReportOutputs
{
public:
    void showOnScreen(const QString &caption, const QStringList &lines) override
    {
        TFCikti window(caption, lines, MessageParent());
        window.showModal();
    }
    void saveTextFile(const QStringList &lines) override
    {
        // An empty path means the dialog was cancelled.
        const QString path = AskTextFileToSave(MessageParent());
        if (path.isEmpty())
            return;
        QString error;
        if (!WriteTextLines(path, lines, "\n", &error))
            ShowError(error);
    }
    void printRaw(const QStringList &lines, const PageHeadings &headings,
                  const QString &printerName) override
    {
        // An empty name means no printer was chosen, and nothing is printed.
        const QString printer = ChooseRawPrinter(printerName, MessageParent());
        if (!printer.isEmpty())
            PrintLinesRaw(lines, headings, printer);
    }
    void openLayoutForEditing(const QString &path) override
    {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
            ShowWarning(path + QLatin1Char('\n')
                        + QStringLiteral("Dosyayı açacak bir program bulunamadı."));
    }
};

// The report engine's windows: the preview, the printer, the design editor, the question.
class EngineWindows : public ReportWindows
{
public:
    void preview(ReportHost &host) override
    {
        // Without a prepared report there is nothing to show, and no window opens.
        if (!host.prepared())
            return;
        TFFastReport3 window(host, MessageParent());
        window.showModal();
    }
    bool print(ReportHost &host, const QString &printer, bool showDialog) override
    {
        // Returns false without printing when nothing is prepared.
        return host.prepared()
               && PrintPreparedReport(*host.prepared(), host.title, printer, showDialog,
                                      MessageParent());
    }
    void design(ReportHost &host) override
    {
        TFReportDesigner designer(host, MessageParent());
        designer.showModal();
    }
    ReportAction askAction() override { return AskReportAction(); }
};

// The grid on screen: the list, the record page's detail when it shows, the detail view's grid.
DataGrid *activeGrid(TFStdDev &form)
{
    // View 1 uses RDBD only when it exists and is visible, and view 2 uses DBD when it exists. In
    // every other case, including a missing grid, DBG is used.
    switch (form.currentView()) {
    case 1:
        return form.RDBD && form.RDBD->isVisible() ? form.RDBD : form.DBG;
    case 2:
        return form.DBD ? form.DBD : form.DBG;
    default:
        return form.DBG;
    }
}

} // namespace

QList<ListLayoutColumn> GridLayoutColumns(const DataGrid &grid)
{
    QList<ListLayoutColumn> columns;
    TDDSet *dataSet = grid.dataSet();
    const QAbstractItemModel *model = grid.model();
    if (!dataSet || !model)
        return columns;
    const QHeaderView *header = grid.horizontalHeader();
    // The header is walked in visual order and each position is mapped to its model column. Hidden
    // columns, and columns beyond the data set's fields, are skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column < 0 || grid.isColumnHidden(column) || column >= dataSet->fieldCount())
            continue;
        const TField *field = dataSet->field(column);
        // The width the form gives the column; the one on screen when it gives none.
        const GridColumn *layout
            = grid.gridModel() ? grid.gridModel()->columnSpec(column) : nullptr;
        const int width = layout && layout->width > 0 ? layout->width : grid.columnWidth(column);
        columns.append({field->name(), model->headerData(column, Qt::Horizontal).toString(), width,
                        field->kind()});
    }
    return columns;
}

void PrintStdFormList(TFStdDev &form)
{
    if (!AskOutputKind(&form))
        return;
    // The layout name is the first 8 characters of the form's object name plus ".Lst"; for
    // example, "TFCariKartlar" gives "TFCariKa.Lst". The columns always come from DBG, whichever
    // view is active.
    const QString layout = form.objectName().left(8) + QStringLiteral(".Lst");
    CreateDefaultListLayout(GridLayoutColumns(*form.DBG), layout, form.windowTitle());
    // ReportTitleText is set before the report runs.
    ReportTitleText = form.windowTitle();
    PrintTextReport(layout, form.tDBG, form.tDBG);
}

void ExportStdFormList(TFStdDev &form)
{
    DataGrid *grid = activeGrid(form);
    TDDSet *dataSet = grid ? grid->dataSet() : nullptr;
    if (!dataSet || !dataSet->isActive())
        return;
    // Field visibility follows the grid column at the same index, so the export leaves out the
    // columns hidden on screen.
    for (int i = 0; i < dataSet->fieldCount(); ++i)
        dataSet->field(i)->visible = !grid->isColumnHidden(i);
    // The guard makes every field visible again when the function returns, whatever happens in the
    // export.
    struct ShowAllAgain
    {
        TDDSet *set;
        ~ShowAllAgain()
        {
            for (int i = 0; i < set->fieldCount(); ++i)
                set->field(i)->visible = true;
        }
    } restore{dataSet};
    ExportListToExcel(dataSet, form.windowTitle());
}

void RegisterReportWindows()
{
    // The objects are static so that the pointers handed to the setters stay valid for the rest of
    // the program.
    static WindowOutputs outputs;
    static EngineWindows engineWindows;
    SetTextReportOutputs(&outputs);
    SetReportWindows(&engineWindows);
    InstallReportRunners();
    SetStdFormToolHandler(QStringLiteral("AYazdir"), OpenFormReportChooser);
    RegisterFormClass<TFPrnSetup>(QStringLiteral("TFPrnSetup"));
    SetStdFormToolHandler(QStringLiteral("AListele"), PrintStdFormList);
    AddStdFormMenuTool(QStringLiteral("AElExcel"), QStringLiteral("Vorlind Excele Aktarım"),
                       ExportStdFormList);
}
