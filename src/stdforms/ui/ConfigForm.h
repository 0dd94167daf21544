#pragma once

#include "stdforms/ui/StdDev.h"

class QLabel;

// "Konfigürasyon Tablosu": the rows of CONFIG, edited in the list (section, key, value; the
// id and the program name are hidden columns), with the connection's database at the bottom
// right. Passwords typed into it are saved as their hash and shown masked. Closing it empties
// the configuration cache so that edited values take effect.
class TFConfig : public TFStdDev
{
    Q_OBJECT
public:
    explicit TFConfig(QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_database;
};

// The configuration grid of every row of the program, and the one limited to this
// workstation's sections; both after the system password.
void OpenConfigTable();
void OpenStationConfigTable();
