#pragma once

#include <QTabWidget>

// The main window and its tab strip "PCForms": forms opened without modality live in its
// tabs, one tab per form, named like the form and captioned with its title.

// A tab strip that tells when tabs come and go (the main window shows its background while
// it is empty).
class FormTabWidget : public QTabWidget
{
    Q_OBJECT
public:
    explicit FormTabWidget(QWidget *parent = nullptr);

signals:
    void countChanged(int count);

protected:
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
};

// The main window registers itself and its tab strip; nullptr unregisters. Without a main
// window (tools, tests of single dialogs) forms open as windows of their own.
void RegisterMainWindow(QWidget *window, QTabWidget *formTabs);
QWidget *MainWindowWidget();
QTabWidget *EnsureFormTabs();

// Puts `form` into a new tab of PCForms and selects it; the form is freed with its tab. Without
// a tab strip the form shows as a window that frees itself when closed.
void ShowFormInTab(QWidget *form);
// The form shown in the tab named `formName`, or nullptr.
QWidget *FindFormTab(const QString &formName);
// Removes (and frees) every tab named `formName`; only while forms open as tabs.
void CloseFormTab(const QString &formName);
// Removes the tab that holds `form`, if it is in one (a form closing itself).
void CloseOwnFormTab(QWidget *form);
