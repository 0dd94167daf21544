/*
 * Builds upper-case file names under the EXPORT folder for exported reports, opens a finished
 * export through either an installed callback or the desktop, and writes text files through
 * QSaveFile, so a failed write leaves any earlier file in place.
 */
#include "reports/ExportFiles.h"

#include "core/Prompts.h"
#include "core/settings/Paths.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

namespace {
std::function<void(const QString &)> &opener()
{
    // Empty until SetExportedFileOpener installs a callback; while it is empty, OpenExportedFile
    // uses the desktop.
    static std::function<void(const QString &)> installed;
    return installed;
}
} // namespace

QString ExportBaseName(const QString &name)
{
    // Backslashes become slashes first so that fileName() also drops Windows folders, and
    // upper-casing lets ".xls" and ".rpr" go in any case: "c:\rap\f101.rpr" gives "F101".
    QString base = QFileInfo(QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    base = base.toUpper();
    base.remove(QLatin1String(".XLS")).remove(QLatin1String(".RPR"));
    return CleanFileName(base);
}

QString ExportPath(const QString &name, const QString &extension)
{
    return ProgramFolder(QStringLiteral("EXPORT")) + ExportBaseName(name) + extension;
}

void OpenExportedFile(const QString &path)
{
    if (opener()) {
        opener()(path);
        return;
    }
    if (!WindowSystemPresent())
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ShowWarning(path + QLatin1Char('\n')
                    + QStringLiteral("Dosyayı açacak bir program bulunamadı."));
}

void SetExportedFileOpener(std::function<void(const QString &path)> opener_)
{
    opener() = std::move(opener_);
}

bool WriteTextLines(const QString &path, const QStringList &lines, const QByteArray &lineEnd,
                    QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    for (const QString &line : lines)
        file.write(line.toUtf8() + lineEnd);
    if (!file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}
