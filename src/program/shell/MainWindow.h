#pragma once

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBar;
struct MainMenuEntry;

// "FMain": the tool bar "TBMain", the main menu, the tab strip "PCForms" of open forms over the
// background picture, and the status bar "SB" (a click rewrites the session line). The first
// show runs the sign-in handler (MainCommandRegistry.h: SetSignInHandler); closing asks first.
class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);
    ~TFMain() override;

    void setStatusPanel(int panel, const QString &text);
    QString statusPanel(int panel) const;

    // The action of a command of MainCommands.h.
    QAction *command(const QString &name) const;
    // Sized to the screen's work area and maximised (a bare X server has no window manager to
    // maximise it).
    void showAtStart();
    // Runs the sign-in handler; when signing in fails the window closes without asking and
    // the program ends.
    bool signIn();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildStatusBar();
    void buildWorkArea();
    void buildCommands();
    void buildToolBar();
    void buildMenus();
    void addMenuEntries(QMenu *menu, const QList<MainMenuEntry> &entries);
    void updateCommandStates();
    bool commandAvailable(const QString &name) const;
    void runCommand(const QString &name);
    void openVendorSite();
    void openTrainingVideo();
    void pickReport();
    void endProgram();

    QHash<QString, QAction *> m_actions;
    QList<QLabel *> m_panels;
    QToolBar *m_toolBar = nullptr;
    QStackedWidget *m_workArea = nullptr;
    QString m_vendorSite;
    bool m_firstShow = true;
    bool m_closeWithoutQuestion = false;
};

extern TFMain *FMain;
