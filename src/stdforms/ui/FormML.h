#pragma once

#include <QDialog>

class QLabel;

// The base of the program's windows: translates itself when shown, lets the user retype a
// label (or enter its translation) by double-clicking it, offers the form commands
// (Ctrl+Alt+L, Ctrl+Alt+Y and the context menu) and, when it lives in a tab of PCForms,
// removes its tab when it closes. It runs modal, as a window of its own, or as a tab.
class TFormML : public QDialog
{
    Q_OBJECT
public:
    explicit TFormML(QWidget *parent = nullptr);

    int showModal();
    // A window of its own that frees itself when closed.
    void showNonModal();
    // A tab of the main window's PCForms (a window of its own when there is none).
    void showInTab();
    bool isInFormTab() const;

    // Label double click: a new text for `label` (stored in the form's design row), or its
    // translation while another language is in use.
    void EtiketOku(QLabel *label);

    // Labels that handle their own double click are left out of EtiketOku.
    static void KeepOwnDoubleClick(QLabel *label);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void wireLabels();
};
