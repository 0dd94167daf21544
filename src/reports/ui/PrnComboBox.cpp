/*
 * Fills a combo box with the installed printers, leaving out one name, and picks a printer by
 * exact or partial name.
 */
#include "reports/ui/PrnComboBox.h"

#include "reports/CupsPrinters.h"

TPrnComboBox::TPrnComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setObjectName(QStringLiteral("PCB"));
    setEditable(false);
    refill();
}

void TPrnComboBox::refill()
{
    clear();
    QStringList names = InstalledPrinterNames();
    names.removeAll(QStringLiteral("Rendering Subsystem"));
    addItems(names);
    const int preferred = findText(DefaultPrinterName(), Qt::MatchExactly);
    // Falls back to the first entry, or to no selection when the list is empty.
    setCurrentIndex(preferred >= 0 ? preferred : (count() > 0 ? 0 : -1));
}

bool TPrnComboBox::selectPrinter(const QString &name)
{
    if (name.isEmpty())
        return false;
    int found = findText(name, Qt::MatchExactly);
    // Walking backwards makes the last entry that contains the name win when no entry equals it.
    for (int i = count() - 1; found < 0 && i >= 0; --i) {
        if (itemText(i).contains(name))
            found = i;
    }
    if (found < 0)
        return false;
    setCurrentIndex(found);
    return true;
}

QString TPrnComboBox::selectedPrinter() const
{
    return currentIndex() >= 0 ? currentText() : QString();
}
