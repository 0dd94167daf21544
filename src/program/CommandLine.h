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
    QString error;
};

CommandLine ParseCommandLine(int argc, char *argv[]);
QString UsageText();
