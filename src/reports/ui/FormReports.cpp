/*
 * Keeps a process-wide map from form name to a preferred report design and runs designs over a
 * standard form's data. Both entry points do the same steps first: they find the form's report
 * folder, copy back a missing registered or requested design from the shipped ones, and link the
 * form's data sets into a fresh ReportHost. The chooser then lets the user pick a design, while
 * PrintFormReport loads, prepares and previews the named one at once.
 */
#include "reports/ui/FormReports.h"

#include "reports/ReportFiles.h"
#include "reports/ReportHost.h"
#include "reports/ReportRunning.h"
#include "reports/ReportSession.h"
#include "reports/ui/RaporSec.h"

#include "core/db/Statements.h"
#include "core/settings/DataFiles.h"
#include "core/settings/Paths.h"
#include "stdforms/ui/StdDev.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPrinterInfo>

namespace {

// Function-local static, built on first call, so registrations made from any start-up code find
// the map already constructed.
QHash<QString, QString> &formReports()
{
    static QHash<QString, QString> reports;
    return reports;
}

// Puts a shipped design back into the form's folder when it is missing there.
void restoreShippedDesign(const QString &formName, const QString &folder, const QString &design)
{
    if (design.isEmpty() || QFileInfo::exists(FindFileIgnoringCase(folder, design)))
        return;
    const QString shipped
        = QDir(ShippedDataFolder())
              .filePath(QStringLiteral("RPRTSR/") + formName + QLatin1Char('/') + design);
    QString error;
    // A missing shipped copy is silently skipped, and a failed copy only goes to the error log, so
    // the caller goes on with whatever the folder holds.
    if (QFileInfo::exists(shipped) && !CopyFileContents(shipped, folder + design, &error))
        AppendErrorLog(error);
}

void linkFormData(ReportHost &host, TFStdDev &form)
{
    host.link(1, form.tGrid);
    host.link(2, form.tRec);
    host.link(3, form.tDetay);
    host.link(4, form.findChild<TDDSet *>(QStringLiteral("QBAKIYE")));
    // PrintFormReport keeps this title, while the chooser replaces it with the design's base name
    // when it loads a design.
    host.title = form.windowTitle();
}

} // namespace

QString FormReportFolder(const TFStdDev &form)
{
    QString folder = form.property("RaporDizin").toString();
    if (folder.isEmpty())
        folder = ProgramFolder(QStringLiteral("RPRTSR/") + CleanFileName(form.objectName()));
    // A trailing slash is guaranteed because callers join the folder and a file name by plain
    // concatenation, as restoreShippedDesign does.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    QDir().mkpath(folder);
    return folder;
}

void RegisterFormReport(const QString &formName, const QString &designFile)
{
    formReports().insert(formName, designFile);
}

QString RegisteredFormReport(const QString &formName)
{
    return formReports().value(formName);
}

void OpenFormReportChooser(TFStdDev &form)
{
    // When the list has rows but none is selected, the current row is selected so the chooser's
    // run covers at least that row.
    if (form.DBG && form.tGrid && form.tGrid->isActive() && !form.tGrid->isEmpty()
        && form.DBG->selectionModel() && !form.DBG->selectionModel()->hasSelection())
        form.DBG->selectCurrentRow();
    if (form.tGrid && form.tGrid->state() != TDDSet::State::Browse
        && form.tGrid->state() != TDDSet::State::Inactive)
        form.AKaydetExecute();
    // Calls the form's PCChange once this function leaves, whether by return or by an exception
    // out of the chooser.
    struct PageReentered
    {
        TFStdDev &form;
        ~PageReentered() { form.PCChange(); }
    } reentered{form};

    const QString folder = FormReportFolder(form);
    const QString preferred = RegisteredFormReport(form.objectName());
    restoreShippedDesign(form.objectName(), folder, preferred);
    ReportHost host;
    linkFormData(host, form);
    TFRaporSec chooser(host, folder, &form);
    chooser.DBG = form.DBG;
    if (form.hasRecordPage())
        chooser.RDBD = form.RDBD;
    // The platform default printer is filled in first; the chooser's show replaces it with a
    // printer stored for this workstation when there is one.
    chooser.CBPrinter->addItems(QPrinterInfo::availablePrinterNames());
    chooser.CBPrinter->setCurrentText(QPrinterInfo::defaultPrinterName());
    if (!preferred.isEmpty())
        chooser.selectFile(preferred);
    chooser.showModal();
}

void PrintFormReport(TFStdDev &form, const QString &designFile)
{
    const QString folder = FormReportFolder(form);
    restoreShippedDesign(form.objectName(), folder, designFile);
    ReportHost host;
    linkFormData(host, form);
    QString error;
    if (!host.load(FindFileIgnoringCase(folder, designFile), &error))
        RaiseStop(error);
    host.fillFixedObjects(true);
    if (!host.prepare(&error))
        RaiseStop(error);
    CurrentReportWindows().preview(host);
}
