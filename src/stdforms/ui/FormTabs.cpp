/*
 * The main window and its tab strip are kept in QPointers, so both read as null once destroyed or
 * unregistered. ShowFormInTab wraps a form in a page named like the form. FindFormTab finds the
 * page by that name, then the form as its direct child of the same name. The tab's close button
 * only asks the form to close; the form's own close (CloseOwnFormTab) or its destruction then
 * removes the page. CloseFormTab removes pages by name, and only while forms open as tabs.
 */
#include "stdforms/ui/FormTabs.h"

#include "core/Session.h"
#include "core/Translate.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {
QPointer<QWidget> g_mainWindow;
QPointer<QTabWidget> g_formTabs;

QWidget *tabPageOf(const QTabWidget *tabs, const QString &formName)
{
    for (int i = 0; i < tabs->count(); ++i) {
        // Returns the first page with that name.
        if (tabs->widget(i)->objectName() == formName)
            return tabs->widget(i);
    }
    return nullptr;
}
} // namespace

FormTabWidget::FormTabWidget(QWidget *parent)
    : QTabWidget(parent)
{
    setObjectName(QStringLiteral("PCForms"));
    // Its tabs carry the open forms' captions, which the forms translate themselves.
    setProperty(NoTranslationProperty, true);
    setTabPosition(QTabWidget::South);
    setDocumentMode(true);
    setTabsClosable(true);
    setMovable(true);
    connect(this, &QTabWidget::tabCloseRequested, this, [this](int index) {
        // The form decides (it may ask); closing it removes its tab.
        setCurrentIndex(index);
        // The form may refuse to close. A page with no form of its name is freed directly.
        if (auto *form = widget(index)->findChild<QWidget *>(widget(index)->objectName(),
                                                           Qt::FindDirectChildrenOnly))
            form->close();
        else
            widget(index)->deleteLater();
    });
}

void FormTabWidget::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    // Lets the main window show its background once the strip empties.
    emit countChanged(count());
}

void FormTabWidget::tabRemoved(int index)
{
    QTabWidget::tabRemoved(index);
    emit countChanged(count());
}

void RegisterMainWindow(QWidget *window, QTabWidget *formTabs)
{
    g_mainWindow = window;
    g_formTabs = formTabs;
}

QWidget *MainWindowWidget()
{
    return g_mainWindow;
}

QTabWidget *EnsureFormTabs()
{
    // Creates nothing: returns the registered strip, or null.
    return g_formTabs;
}

void ShowFormInTab(QWidget *form)
{
    QTabWidget *tabs = EnsureFormTabs();
    if (!tabs) {
        // Without a strip, the form becomes a window that frees itself when closed.
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->show();
        return;
    }
    auto *page = new QWidget;
    // The page carries the form's name, which is how tabPageOf and FindFormTab find it.
    page->setObjectName(form->objectName());
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // The Qt::Widget flag turns the dialog into a plain child of the page.
    form->setParent(page, Qt::Widget);
    layout->addWidget(form);
    const int index = tabs->addTab(page, form->windowIcon(), form->windowTitle());
    tabs->setCurrentIndex(index);
    form->show();
    form->setFocus();
    QPointer<QWidget> guardedPage = page;
    QObject::connect(form, &QWidget::windowTitleChanged, page, [tabs, guardedPage](const QString &t) {
        // Tabs can move, so the page's index is looked up on each title change.
        const int i = tabs->indexOf(guardedPage);
        if (i >= 0)
            tabs->setTabText(i, t);
    });
    QObject::connect(form, &QObject::destroyed, page, [guardedPage] {
        // A destroyed form takes its page with it, which removes the tab.
        if (guardedPage)
            guardedPage->deleteLater();
    });
}

QWidget *FindFormTab(const QString &formName)
{
    QTabWidget *tabs = EnsureFormTabs();
    QWidget *page = tabs ? tabPageOf(tabs, formName) : nullptr;
    return page ? page->findChild<QWidget *>(formName, Qt::FindDirectChildrenOnly) : nullptr;
}

namespace {
void removeTabPage(QTabWidget *tabs, QWidget *page)
{
    // removeTab does not delete the page, so it is hidden and freed here.
    tabs->removeTab(tabs->indexOf(page));
    page->hide();
    page->deleteLater();
}
} // namespace

void CloseFormTab(const QString &formName)
{
    QTabWidget *tabs = EnsureFormTabs();
    // Outside tab mode, nothing is removed by name.
    if (!TabbedForms || !tabs)
        return;
    // Each removal takes the page out of the strip, so the loop ends once no page of that name is
    // left.
    while (QWidget *page = tabPageOf(tabs, formName))
        removeTabPage(tabs, page);
}

void CloseOwnFormTab(QWidget *form)
{
    QTabWidget *tabs = EnsureFormTabs();
    QWidget *page = form->parentWidget();
    // Only a form whose parent is a page of the strip has a tab to remove.
    if (tabs && page && tabs->indexOf(page) >= 0)
        removeTabPage(tabs, page);
}
