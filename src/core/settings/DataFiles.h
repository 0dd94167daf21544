#pragma once

#include <QString>

// The folder of the files shipped with the program (database scripts, languages, sample
// reports): $DEREVOZIRA_SHARE, the installed share folder, or the source tree's data folder.
QString ShippedDataFolder();
// Copies the shipped files into the data folder; a file the user already has is kept.
void InstallDataFiles();
