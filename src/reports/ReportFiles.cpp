/*
 * Handles report files on disk. It fetches updates and uploads through callbacks installed at
 * startup, copies a report into a language folder, tracks stored report versions in the config and
 * checks list rights. It also copies a report file, moves one into a bin folder or renames it. The
 * three callbacks live in function-local statics. An empty callback means the feature is not
 * connected, and the fetch, upload and availability functions check for that before calling. File
 * copies go through CopyFileContents, which puts the target in place only when it is complete.
 */
#include "reports/ReportFiles.h"

#include "core/Prompts.h"
#include "core/SDM.h"
#include "core/Session.h"
#include "core/Translate.h"
#include "core/db/Statements.h"
#include "core/settings/Config.h"
#include "core/settings/Paths.h"
#include "security/Rights.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

ReportFileFetcher &fileFetcher()
{
    static ReportFileFetcher fetcher;
    return fetcher;
}

ReportFolderFetcher &folderFetcher()
{
    static ReportFolderFetcher fetcher;
    return fetcher;
}

ReportFileUploader &fileUploader()
{
    static ReportFileUploader uploader;
    return uploader;
}

bool fileIn(const QString &folderName, const QString &fileName)
{
    return QFileInfo::exists(FindFileIgnoringCase(ProgramFolder(folderName), fileName));
}

// The first "<stem><n>" from 1 that names no file in `folder`.
QString freeName(const QString &folder, const QString &stem)
{
    for (int n = 1;; ++n) {
        const QString candidate = stem + QString::number(n);
        if (!QFileInfo::exists(FindFileIgnoringCase(folder, candidate)))
            return candidate;
    }
}

} // namespace

void SetReportFileFetcher(ReportFileFetcher fetcher)
{
    fileFetcher() = std::move(fetcher);
}

void SetReportFolderFetcher(ReportFolderFetcher fetcher)
{
    folderFetcher() = std::move(fetcher);
}

void SetReportFileUploader(ReportFileUploader uploader)
{
    fileUploader() = std::move(uploader);
}

bool FetchReportFiles(const QStringList &relativePaths)
{
    if (!fileFetcher()) {
        // Without a fetcher the request is only logged and counts as not fetched.
        qInfo("Rapor güncellemesi alınmadı (güncelleme sitesi bağlı değil): %s",
              qPrintable(relativePaths.join(QLatin1Char(';'))));
        return false;
    }
    return fileFetcher()(relativePaths);
}

bool FetchReportFolder(const QString &relativeFolder)
{
    return folderFetcher() && folderFetcher()(relativeFolder);
}

bool UploadReportFile(const QString &localPath, const QString &relativePath)
{
    return fileUploader() && fileUploader()(localPath, relativePath);
}

bool ReportUpdatesAvailable()
{
    return bool(folderFetcher());
}

bool ReportUploadAvailable()
{
    return bool(fileUploader());
}

bool CopyFileContents(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = source + QStringLiteral(": ") + in.errorString();
        return false;
    }
    // Written beside the target and put in place only when whole.
    QSaveFile out(target);
    // If a later step fails, the uncommitted QSaveFile is discarded when it goes out of scope, so
    // an existing target is left as it was.
    if (!out.open(QIODevice::WriteOnly)) {
        *error = target + QStringLiteral(": ") + out.errorString();
        return false;
    }
    // Read until the source says it has no more, not until its size: some files tell none.
    QByteArray block(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(block.data(), block.size());
        if (read < 0) {
            *error = source + QStringLiteral(": ") + in.errorString();
            return false;
        }
        if (read == 0)
            break;
        if (out.write(block.constData(), read) != read) {
            *error = target + QStringLiteral(": ") + out.errorString();
            return false;
        }
    }
    if (!out.commit()) {
        *error = target + QStringLiteral(": ") + out.errorString();
        return false;
    }
    return true;
}

void EnsureLanguageReportCopy(const QString &fileName, const QString &base)
{
    // Nothing is copied for an empty language code or for "tr".
    if (LanguageCode.isEmpty()
        || LanguageCode.compare(QLatin1String("tr"), Qt::CaseInsensitive) == 0)
        return;
    const QString name = CleanFileName(fileName);
    const QString code = LanguageCode.toLower();
    const QString targetFolder = base + QLatin1Char('_') + code;
    if (fileIn(targetFolder, name))
        return;
    QStringList sources;
    // For code "de" and base "R" the file is taken from "R_en" if it is there, else from "R", into
    // "R_de"; for "en" only "R" is tried.
    if (code != QLatin1String("en"))
        sources.append(base + QStringLiteral("_en"));
    sources.append(base);
    for (const QString &folder : std::as_const(sources)) {
        if (!fileIn(folder, name))
            continue;
        const QString source = FindFileIgnoringCase(ProgramFolder(folder), name);
        // The source is opened once, so an unreadable file goes to RaiseStop, while a failed copy
        // is only shown with ShowInfo. Only the first folder holding the file is used.
        QFile check(source);
        if (!check.open(QIODevice::ReadOnly))
            RaiseStop(source + QStringLiteral(": ") + check.errorString());
        check.close();
        QString error;
        if (!CopyFileContents(source, ProgramFolder(targetFolder) + name, &error))
            ShowInfo(error);
        return;
    }
}

QString StoredReportVersion(const QString &fileName, const QString &fallback)
{
    return ReadConfig(QStringLiteral("Rapor Versiyon"), fileName, fallback);
}

bool AutoUpdateReportFile(const QString &fileName, const QString &folder, const QString &version)
{
    if (ReadConfig(QStringLiteral("ftp"),
                   QStringLiteral("Raporlari Otomatik ftp sitesinden guncelle"),
                   QStringLiteral("1"))
        == QLatin1String("0"))
        return false;
    const QString name = CleanFileName(fileName);
    QString folderName = folder;
    // A folder given as "Rap\" or "Rap/" becomes "Rap", so the fetch path is "Rap/" plus the name.
    folderName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (folderName.endsWith(QLatin1Char('/')))
        folderName.chop(1);
    // The stored version falls back to `version` itself, so a file that exists with no stored
    // version counts as current and is not fetched.
    if (fileIn(folderName, name) && StoredReportVersion(name, version) == version)
        return false;
    // The file must exist after the fetch before the new version is recorded, so true means a new
    // copy arrived.
    if (!FetchReportFiles({folderName + QLatin1Char('/') + name}) || !fileIn(folderName, name))
        return false;
    WriteConfig(QStringLiteral("Rapor Versiyon"), name, version);
    return true;
}

void CheckReportListRight(const QString &fileName)
{
    if (ReadConfig(QStringLiteral("Raporlar"),
                   QStringLiteral("Menudeki Raporlar Liste Yetkisi Ile Sinirli"),
                   QStringLiteral("0"))
        != QLatin1String("1"))
        return;
    // Checked only when the config enables it; with no FSDM the user group is empty.
    if (!ListRight(FSDM ? FSDM->UserG : QString(), fileName))
        RaiseStop(fileName + TranslateText(QStringLiteral(" raporunu almaya yetkili degilsiniz.")));
}

QString CopyReportFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = path + QStringLiteral(" bulunamadı.");
        return {};
    }
    const QString target
        = info.absolutePath() + QLatin1Char('/')
          + freeName(info.absolutePath(), info.fileName() + QStringLiteral(" Kopya "));
    if (!CopyFileContents(path, target, error))
        return {};
    return target;
}

QString RemoveReportFile(const QString &path, QString *error)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = path + QStringLiteral(" bulunamadı.");
        return {};
    }
    // Removed reports are moved, not deleted, into a SIL folder beside them (looked up with
    // FindFileIgnoringCase and created when missing), as "<name> Sil-<n>". The new path is
    // returned.
    const QString bin = FindFileIgnoringCase(info.absolutePath(), QStringLiteral("SIL"));
    if (!QDir().mkpath(bin)) {
        *error = bin + QStringLiteral(" klasörü oluşturulamadı.");
        return {};
    }
    const QString target
        = bin + QLatin1Char('/') + freeName(bin, info.fileName() + QStringLiteral(" Sil-"));
    if (!QFile::rename(path, target)) {
        *error = path + QStringLiteral(" taşınamadı.");
        return {};
    }
    return target;
}

QString RenameReportFile(const QString &path, const QString &newName, QString *error)
{
    const QFileInfo info(path);
    const QString name = CleanFileName(newName.trimmed());
    if (name.isEmpty() || name == QLatin1String(".")) {
        *error = QStringLiteral("Geçerli bir dosya adı giriniz.");
        return {};
    }
    // An unchanged name returns the path without touching the file.
    if (name == info.fileName())
        return path;
    const QString target = info.absolutePath() + QLatin1Char('/') + name;
    const QString existing = FindFileIgnoringCase(info.absolutePath(), name);
    // When FindFileIgnoringCase returns the file itself, as the canonical paths show, a change of
    // case only goes ahead. A different existing file of that name is never overwritten.
    if (QFileInfo::exists(existing)
        && QFileInfo(existing).canonicalFilePath() != info.canonicalFilePath()) {
        *error = name + QStringLiteral(" adlı bir rapor zaten var; üzerine yazılmadı.");
        return {};
    }
    if (!QFile::rename(path, target)) {
        *error = path + QStringLiteral(" adı değiştirilemedi.");
        return {};
    }
    return target;
}
