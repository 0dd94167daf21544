#pragma once

#include <QComboBox>

// The installed printers as a drop-down list: the print server's printers (never "Rendering
// Subsystem"), the server's default printer selected (else the first one).
class TPrnComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TPrnComboBox(QWidget *parent = nullptr);

    // Reads the printers again.
    void refill();
    // Selects the entry equal to `name`, else the last entry containing it; false when none.
    bool selectPrinter(const QString &name);
    // The selected printer; empty when none is.
    QString selectedPrinter() const;
};
