#pragma once

#include "core/db/DatabaseBackend.h"

#include <QString>
#include <QStringList>

#include <optional>

// The program's options; positional parameters name the database (see UsageText).
struct CommandLine
{
    QString home;
    std::optional<DatabaseBackend> backend;
    QStringList parameters;
    bool help = false;
    bool version = false;
    bool demo = false;     // the demo company instead of the configured database
    bool demoData = false; // fill the demo company and end
    QString screenshot;    // save the main window's picture to this file and end
    QString error;
};

CommandLine ParseCommandLine(int argc, char *argv[]);
QString UsageText();
