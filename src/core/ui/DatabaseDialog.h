#pragma once

#include "core/schema/DatabaseChoice.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QStackedWidget;

// "Database Operations": chooses the backend and the company database, lists the databases of
// a server and creates a new one.
class TFDYSec : public QDialog
{
    Q_OBJECT
public:
    explicit TFDYSec(QWidget *parent = nullptr);

    // Captions in Turkish when the desktop's language is Turkish.
    static bool SystemLanguageIsTurkish();

private:
    void showPageOfType();
    void showDatabases();
    void selectDatabase();
    void createDatabase();
    DatabaseChoice currentChoice() const;
    DatabaseBackend currentBackend() const;
    QString caption(const char *english, const char *turkish) const;
    bool checkServerFields(bool forSelect);

    bool m_turkish;
    bool m_listLoaded = false;
    QButtonGroup *m_type;
    QStackedWidget *m_pages;
    QListWidget *m_files;
    QLineEdit *m_server;
    QLineEdit *m_login;
    QLineEdit *m_password;
    QListWidget *m_databases;
    QLineEdit *m_newName;
    QProgressBar *m_progress;
};
