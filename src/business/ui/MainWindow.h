#pragma once

#include <QMainWindow>

class QLabel;

// The main window: menus, tool bar, the tab strip of open forms and the status bar "SB".
class TFMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFMain(QWidget *parent = nullptr);
    ~TFMain() override;

    void setStatusPanel(int panel, const QString &text);
    QString statusPanel(int panel) const;

private:
    QList<QLabel *> m_panels;
};

extern TFMain *FMain;
