/*
 * Finds the folder of the files shipped with the program and copies its whole tree into the data
 * folder, never replacing a file that is already there.
 */
#include "core/settings/DataFiles.h"

#include "core/settings/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

QString ShippedDataFolder()
{
    // The environment variable overrides both other locations.
    const QString env = qEnvironmentVariable("DEREVOZIRA_SHARE");
    if (!env.isEmpty())
        return env;
    // applicationDirPath needs an application object; without one, only the fallback is left.
    if (QCoreApplication::instance()) {
        const QString installed = QCoreApplication::applicationDirPath()
                                  + QLatin1String("/../share/derevozira");
        if (QFileInfo::exists(installed))
            return QDir::cleanPath(installed);
    }
    // A path fixed at build time, used when neither other location applies.
    return QStringLiteral(DEREVOZIRA_SOURCE_DATA);
}

void InstallDataFiles()
{
    const QString source = ShippedDataFolder();
    QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString relative = QDir(source).relativeFilePath(file);
        const QString folder = QFileInfo(relative).path();
        // Subfolders are mirrored: a top-level file has the folder "." and goes to the data folder
        // itself.
        const QString targetFolder = ProgramFolder(folder == QLatin1String(".") ? QString() : folder);
        const QString target = FindFileIgnoringCase(targetFolder, QFileInfo(relative).fileName());
        // A target found under any case of its name is kept.
        if (!QFileInfo::exists(target))
            QFile::copy(file, target);
    }
}
