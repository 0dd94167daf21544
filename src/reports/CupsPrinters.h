#pragma once

#include <QString>
#include <QStringList>

// The printers the print server (CUPS) offers, in its order, and its default printer (empty
// when it names none). Both are empty when no print server answers.
QStringList InstalledPrinterNames();
QString DefaultPrinterName();
