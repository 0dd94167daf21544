/*
 * Resolves folders under the data folder and cleans file names for use inside them. The data
 * folder and the signed-in user's folder are held in two file-level strings: DataFolder fills the
 * first on demand, SetDataFolder replaces it and clears the second, EnsureUserFolder sets the
 * second and UserFolder only returns it.
 */
#include "core/settings/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString g_dataFolder;
QString g_userFolder;

QString withSlash(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}
} // namespace

QString DefaultDataFolder()
{
    const QString env = qEnvironmentVariable("DEREVOZIRA_HOME");
    if (!env.isEmpty())
        return QDir::cleanPath(env);
    return QDir::homePath() + QLatin1String("/.local/share/DerevOzira");
}

QString DataFolder()
{
    if (g_dataFolder.isEmpty())
        g_dataFolder = DefaultDataFolder();
    return g_dataFolder;
}

void SetDataFolder(const QString &path)
{
    // Clearing the user folder leaves UserFolder empty until EnsureUserFolder runs again under the
    // new data folder.
    g_dataFolder = QDir::cleanPath(QDir(path).absolutePath());
    g_userFolder.clear();
}

QString FindFileIgnoringCase(const QString &folder, const QString &fileName)
{
    QDir dir(folder);
    const QString direct = dir.filePath(fileName);
    if (QFileInfo::exists(direct))
        return direct;
    // The exact path is tried first; the listing runs only when it is absent, and the first
    // case-insensitive match wins.
    const QStringList entries = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return direct;
}

QString ProgramFolder(const QString &name)
{
    const QString base = DataFolder();
    QDir().mkpath(base);
    if (name.isEmpty())
        return withSlash(base);
    QString path = base;
    // Backslashes count as separators and "." and ".." parts are dropped, so "..\\Tsr" resolves to
    // "Tsr" under the data folder; each part reuses an existing entry that differs only in case.
    const QStringList parts = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))
                                  .split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part == QLatin1String("..") || part == QLatin1String("."))
            continue;
        path = FindFileIgnoringCase(path, part);
    }
    QDir().mkpath(path);
    return withSlash(path);
}

QString CleanFileName(const QString &name)
{
    QString cleaned;
    cleaned.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
            || c == QLatin1Char(':'))
            cleaned += QLatin1Char('_');
        else
            cleaned += c;
    }
    // So "a..b" gives "a_b" and "..." gives "_.".
    while (cleaned.contains(QLatin1String("..")))
        cleaned.replace(QLatin1String(".."), QLatin1String("_"));
    cleaned = cleaned.trimmed();
    // An empty or "." result would name the folder itself, so "_" takes its place.
    if (cleaned.isEmpty() || cleaned == QLatin1String("."))
        cleaned = QStringLiteral("_");
    return cleaned;
}

QString EnsureUserFolder(const QString &userCode)
{
    const QString users = ProgramFolder(QStringLiteral("Users"));
    if (userCode.isEmpty()) {
        g_userFolder = users;
        return g_userFolder;
    }
    g_userFolder = ProgramFolder(QStringLiteral("Users/") + CleanFileName(userCode));
    return g_userFolder;
}

QString UserFolder()
{
    return g_userFolder;
}
