/*
 * These are the openers that create a form by class name through the registry and check the rights
 * holder's right by the form's caption. They then apply the caller's mode and filter to the form's
 * main data set and show the form. Forms are shown modally, as a tab, or as a window when there is
 * no tab strip. FormHolder owns each new form until it is handed to a tab. Any form it still holds
 * is deleted on return, unless the form has already freed itself. Before a modal open, OpenStdForm
 * closes an existing instance of the same name. A non-modal open brings that instance forward
 * instead.
 */
#include "stdforms/ui/FormOpeners.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/dataset/CatchStop.h"
#include "core/dataset/TableFromFields.h"
#include "core/db/SqlDialect.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"
#include "security/Rights.h"
#include "stdforms/StdFormRules.h"
#include "stdforms/ui/ConfigForm.h"
#include "stdforms/ui/FormList.h"
#include "stdforms/ui/FormRegistry.h"
#include "stdforms/ui/FormTabs.h"
#include "stdforms/ui/StdDev.h"

#include <QApplication>
#include <QDialog>
#include <QTabWidget>

#include <memory>

// Set for the duration of OpenTableList and cleared by its guard on every return path.
QString CurrentListTable;

namespace {

QString rightsHolder()
{
    // With no session there is no rights holder: an empty name.
    return FSDM ? FSDM->UserG : QString();
}

// Each filter in its brackets: "A OR B" and a record filter cannot widen each other.
QString withFilter(const QString &filter, const QString &added)
{
    // Example: filter "A OR B" and added "X=1" give "(A OR B) AND (X=1)". When either side is
    // blank, the other is returned unchanged.
    if (added.trimmed().isEmpty())
        return filter;
    if (filter.trimmed().isEmpty())
        return added;
    return QLatin1Char('(') + filter + QStringLiteral(") AND (") + added + QLatin1Char(')');
}

// A window of that name that is not in a tab (forms open as windows without a tab strip).
QWidget *topLevelForm(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Hidden windows of that name are ignored.
        if (w->objectName() == name && w->isVisible())
            return w;
    }
    return nullptr;
}

void refuse(const QString &caption, bool withTurkishLetters)
{
    Prompts().showInfo(NoRightText(rightsHolder(), caption, withTurkishLetters));
}

// Brings the tab that holds `form` to the front.
void selectFormTab(QWidget *form)
{
    if (QTabWidget *tabs = EnsureFormTabs()) {
        for (int i = 0; i < tabs->count(); ++i) {
            // The form sits inside the page, not as the page itself, hence isAncestorOf.
            if (tabs->widget(i)->isAncestorOf(form))
                tabs->setCurrentIndex(i);
        }
    }
}

// The same form open as a tab or a window goes first, through its own close questions (a
// half-edited record asks); false when it stays open.
bool closeOpenInstance(const QString &name)
{
    if (QWidget *tabbed = FindFormTab(name)) {
        selectFormTab(tabbed);
        // close() returns false when the form refuses, for example on a question the user
        // cancelled.
        if (!tabbed->close())
            return false;
        // The tab may outlive the form's close (a hidden form on an unselected tab), so it is
        // removed by name.
        if (FindFormTab(name))
            CloseFormTab(name);
    }
    if (QWidget *window = topLevelForm(name)) {
        window->raise();
        if (!window->close())
            return false;
        // The window may not delete itself on close, so it is freed here.
        window->deleteLater();
    }
    return true;
}

// The opener's mode on the form's main data set: -1 a new record, 1 the record matching
// `filter` (a new one when there is none), 0 the list filtered by `filter`.
void prepareOpening(TDDSet &ds, int mode, const QString &filter)
{
    // Reopens the data set, emptying its command text first unless eNotClrCT is set, and reports
    // whether the open succeeded.
    auto reopen = [&ds] {
        ds.close();
        if (!ds.eNotClrCT)
            ds.setCommandText({});
        return ds.open();
    };
    if (mode == -1) {
        // "1=0" matches no row, so the open fetches nothing before the new record is inserted.
        ds.eFilter = QStringLiteral("1=0");
        reopen();
        // A failed insert is reported only when the data set carries an error.
        if (!ds.insert() && ds.lastError().failed())
            Prompts().showError(ds.lastError().text);
    } else if (mode == 1) {
        ds.eFilter = withFilter(ds.eFilter, filter);
        // When the reopen fails, CompleteTable is tried, then a plain open if the set is still
        // closed.
        if (!reopen()) {
            CompleteTable(ds);
            if (!ds.isActive())
                ds.open();
        }
        if (ds.isActive()) {
            if (ds.isEmpty()) {
                Prompts().showWarning(
                    QStringLiteral("Aradığınız kayıt olmadığından yeni kayıt açılacaktır!"));
                ds.insert();
            } else {
                // The record the filter found is put into edit mode.
                ds.edit();
            }
        }
    } else if (!filter.trimmed().isEmpty()) {
        // List mode only closes the set and adds the filter; the form opens it. A blank filter
        // leaves the set untouched.
        ds.close();
        ds.eFilter = withFilter(ds.eFilter, filter);
    }
}

int execModal(QWidget *form)
{
    // Dialogs block in exec(). Other widgets are shown without waiting, set to free themselves,
    // and give 0.
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        dialog->setWindowModality(Qt::ApplicationModal);
        return dialog->exec();
    }
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return 0;
}

// Frees a form that the openers made; a form already freed by its own close is left alone.
struct FormHolder
{
    // A QPointer turns null when the form is deleted, so the destructor deletes only a living
    // form.
    QPointer<QWidget> form;
    ~FormHolder() { delete form.data(); }
    QWidget *release()
    {
        QWidget *w = form;
        form = nullptr;
        return w;
    }
};

} // namespace

int OpenFormWithRights(const QString &className, int value)
{
    // The holder frees the form on every return, including after exec() ends.
    FormHolder holder{CreateForm(className)};
    QWidget *form = holder.form;
    if (!form)
        return 0;
    // A page index outside the "PC" control's range is ignored.
    if (auto *pc = form->findChild<QTabWidget *>(QStringLiteral("PC"));
        pc && value >= 0 && value < pc->count())
        pc->setCurrentIndex(value);
    // Standard forms and the login form are exempt from this check.
    const bool checked
        = (qobject_cast<TFormML *>(form) || form->property(CheckRightsProperty).toBool())
          && !qobject_cast<TFStdDev *>(form) && form->objectName() != QLatin1String("FLogin");
    const QString caption = form->windowTitle();
    if (checked && RightsInForce()) {
        // A non-zero `value` needs the change right; 0 needs the list right.
        const bool allowed = value != 0 ? UpdateRight(rightsHolder(), caption)
                                        : ListRight(rightsHolder(), caption);
        if (!allowed) {
            refuse(caption, false);
            return 0;
        }
    }
    return execModal(form);
}

int OpenStdForm(const QString &className, int mode, const QString &filter, bool modal)
{
    const QString name = FormNameOfClass(className);
    // Modal when asked for, or whenever forms do not open as tabs.
    const bool showModal = modal || !TabbedForms;
    if (!showModal) {
        EnsureFormTabs();
        // In tab mode, an instance already open is brought forward and no new form is made.
        if (QWidget *open = FindFormTab(name)) {
            selectFormTab(open);
            open->setFocus();
            return 0;
        }
        if (QWidget *window = topLevelForm(name)) {
            if (window->isMinimized())
                window->showNormal();
            window->raise();
            window->activateWindow();
            return 0;
        }
    } else if (!closeOpenInstance(name)) {
        return 0;
    }

    FormHolder holder{CreateForm(className)};
    QWidget *form = holder.form;
    if (!form)
        return 0;
    auto *std = qobject_cast<TFStdDev *>(form);
    if (std) {
        // AP takes the magnitude of the mode: -1 and 1 both give 1.
        std->AP = qAbs(mode);
        std->Modal = showModal;
    }
    // Example: BranchId 3 gives " (SUBEID=03 OR SUBEID IS NULL OR SUBEID=0) ". With no session or
    // branch 0, the result is " 1=1 ". The filter is reset on every open.
    BranchFilter
        = FSDM && FSDM->BranchId != 0
              ? QStringLiteral(" (SUBEID=0%1 OR SUBEID IS NULL OR SUBEID=0) ").arg(FSDM->BranchId)
              : QStringLiteral(" 1=1 ");
    const QString caption = form->windowTitle();
    if (RightsInForce()) {
        bool allowed = false;
        // Other forms need the change right. Standard forms need the list right in list mode, and
        // the change or select right in the record modes.
        if (!std)
            allowed = UpdateRight(rightsHolder(), caption);
        else if (mode == 0)
            allowed = ListRight(rightsHolder(), caption);
        else
            allowed = UpdateRight(rightsHolder(), caption) || SelectRight(rightsHolder(), caption);
        if (!allowed) {
            refuse(caption, true);
            return 0;
        }
    }

    // The main data set is a standard form's tGrid, else a child named "tDBG".
    TDDSet *ds = std ? std->tGrid : form->findChild<TDDSet *>(QStringLiteral("tDBG"));
    // prepareOpening changes eFilter, so the designed filter is put back after a modal run.
    const QString designedFilter = ds ? ds->eFilter : QString();
    SelectedValue.clear();
    if (!std)
        RecordFormName(caption);
    // The form's hooks may stop the record it is opened on: said, and the form opens as it can.
    QString stopped;
    // CatchStop returns false with a text when a hook stops the opening. The text is shown and the
    // form opens anyway.
    if (ds && !CatchStop([&] { prepareOpening(*ds, mode, filter); }, &stopped)
        && !stopped.isEmpty())
        Prompts().showError(stopped);
    if (showModal) {
        const int result = execModal(form);
        // holder.form is null when the form freed itself, so there is nothing to restore.
        if (ds && holder.form)
            ds->eFilter = designedFilter;
        return result;
    }
    // release() passes ownership to the tab, so the holder will not delete the form.
    ShowFormInTab(holder.release());
    return 0;
}

int SelectFromStdForm(const QString &className, const QString &filter)
{
    FormHolder holder{CreateForm(className)};
    QWidget *form = holder.form;
    if (!form)
        return 0;
    auto *std = qobject_cast<TFStdDev *>(form);
    if (std) {
        // Selection mode on the list (AP 0), always modal.
        std->SecModu = true;
        std->AP = 0;
        std->Modal = true;
    }
    const QString caption = form->windowTitle();
    if (RightsInForce()) {
        // Standard forms need the list right; other forms need the change right.
        const bool allowed
            = std ? ListRight(rightsHolder(), caption) : UpdateRight(rightsHolder(), caption);
        if (!allowed) {
            refuse(caption, false);
            return 0;
        }
    }
    // Example: a blank filter becomes " 1=1 ", so an empty eFilter ends as " 1=1 " and "A" ends as
    // "(A) AND ( 1=1 )".
    const QString condition = filter.trimmed().isEmpty() ? QStringLiteral(" 1=1 ") : filter;
    SelectedValue.clear();
    if (std)
        std->tGrid->eFilter = withFilter(std->tGrid->eFilter, condition);
    else
        RecordFormName(caption);
    const int result = execModal(form);
    // 99 only when a standard form still exists and its Secildi flag is set.
    if (std && holder.form && std->Secildi)
        return 99;
    return result;
}

int OpenTableList(const QString &tableOrSelect, const QString &filter, const QString &caption)
{
    const QString text = tableOrSelect.trimmed();
    // Any text containing "SELECT " (in any case) is run as a query rather than read as a table
    // name.
    const bool isSelect = text.toUpper().contains(QStringLiteral("SELECT "));
    // The first word of the text, e.g. "CARI" for "CARI".
    CurrentListTable = text.section(QLatin1Char(' '), 0, 0);
    // The guard's destructor clears CurrentListTable on every return below.
    struct ClearTable
    {
        ~ClearTable() { CurrentListTable.clear(); }
    } clearTable;
    const QString title = caption.isEmpty() ? text + QStringLiteral(" Listesi") : caption;
    // The right is checked under the caption when one is given, else under the text.
    if (RightsInForce() && !ListRight(rightsHolder(), caption.isEmpty() ? text : caption)) {
        refuse(caption.isEmpty() ? text : caption, true);
        return 0;
    }
    // Only table names must be plain identifiers; SELECT texts skip this check.
    if (!isSelect && !SqlDialect::isPlainIdentifier(text)) {
        Prompts().showError(QStringLiteral("Geçersiz tablo adı: ") + text);
        return 0;
    }
    // Made directly rather than through the registry, so the object name is set below.
    FormHolder holder{new TFStdDev};
    auto *form = static_cast<TFStdDev *>(holder.form.data());
    form->SecModu = true;
    form->AP = 0;
    form->Modal = true;
    TDDSet *ds = form->tDBG;
    ds->eFilter = filter;
    if (isSelect) {
        ds->setCommandText(text);
        // Named "F" followed by the table that TableNameFind reports.
        form->setObjectName(QStringLiteral("F") + ds->TableNameFind());
        // A fixed SELECT would ignore the filter: the filter is applied around it.
        if (!filter.trimmed().isEmpty())
            ds->setCommandText(QStringLiteral("SELECT * FROM (") + text
                               + QStringLiteral(") DDSET_LIST WHERE (") + filter
                               + QLatin1Char(')'));
        // eNotClrCT stops reopen paths such as prepareOpening from emptying this command text.
        ds->eNotClrCT = true;
    } else {
        ds->eTableName = text;
        form->setObjectName(text);
    }
    form->setWindowTitle(title);
    form->CTSG = title;
    // With fewer than 10 fields, the columns are stretched to the grid's width.
    if (ds->open() && ds->fieldCount() < 10)
        form->DBG->setFitColumnsToWidth(true);
    return execModal(form);
}

void RegisterStdFormClasses()
{
    // Each class is made under its own name; CreateForm then names instances "FStdDev", "FConfig"
    // and "FFormList".
    RegisterFormClass<TFStdDev>(QStringLiteral("TFStdDev"));
    RegisterFormClass<TFConfig>(QStringLiteral("TFConfig"));
    RegisterFormClass<TFFormList>(QStringLiteral("TFFormList"));
}
