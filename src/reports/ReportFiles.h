#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Report files beside the program: the language copies, the updates from the update site, and
// the file commands of the report chooser. Folder names are those of the session (RprFolder,
// Fr3Folder: "RPR_en", "FR3_en" for English); paths use "/".

// The update site (installed by the FTP updates). Paths are relative to the data folder on both
// sides ("FR3/Etiket.FR3"). True only when every file was fetched.
using ReportFileFetcher = std::function<bool(const QStringList &relativePaths)>;
using ReportFolderFetcher = std::function<bool(const QString &relativeFolder)>;
using ReportFileUploader
    = std::function<bool(const QString &localPath, const QString &relativePath)>;
void SetReportFileFetcher(ReportFileFetcher fetcher);
void SetReportFolderFetcher(ReportFolderFetcher fetcher);
void SetReportFileUploader(ReportFileUploader uploader);
// Without a fetcher nothing is fetched (the answer is false).
bool FetchReportFiles(const QStringList &relativePaths);
bool FetchReportFolder(const QString &relativeFolder);
bool UploadReportFile(const QString &localPath, const QString &relativePath);
bool ReportUpdatesAvailable();
bool ReportUploadAvailable();

// Copies a report into the user's language folder ("FR3_de") when it is missing there: from
// the English folder first (other than for English itself), else from the base folder. Nothing
// happens in Turkish, or when no folder has the file. A copy that fails midway is reported with
// ShowInfo and the run goes on; a source that cannot be opened stops the run (EException).
void EnsureLanguageReportCopy(const QString &fileName, const QString &base);

// Brings a report up to the version its caller asks for. With automatic updates on ("ftp" /
// "Raporlari Otomatik ftp sitesinden guncelle"), a file that is missing or whose stored version
// ("Rapor Versiyon", the file name) differs is fetched; the version is stored only when the
// fetch succeeded and the file is there. True when it was fetched. A file present without a
// stored version counts as current: its version is stored and nothing is fetched.
bool AutoUpdateReportFile(const QString &fileName, const QString &folder, const QString &version);

// The stored version of a report, with `fallback` stored when there is none.
QString StoredReportVersion(const QString &fileName, const QString &fallback);

// The listing right on a report: with "Raporlar" / "Menudeki Raporlar Liste Yetkisi Ile
// Sinirli" at "1", a user without the list right on the file name is stopped (EException).
void CheckReportListRight(const QString &fileName);

// Copies all bytes of `source` into `target` (created or replaced). A copy that fails leaves
// `target` as it was. False with a message.
bool CopyFileContents(const QString &source, const QString &target, QString *error);

// Chooser commands on a file of a report folder. Names are cleaned (no folders, no "..") and
// no command overwrites a file: each answers the new path, or empty with `error` set.
// "K&opyala": "<file> Kopya <n>" with the smallest free n from 1.
QString CopyReportFile(const QString &path, QString *error);
// "Rapor Sil": moved into "SIL" beside it as "<file> Sil-<n>", the smallest free n from 1.
QString RemoveReportFile(const QString &path, QString *error);
// "&Ad Değiştir": renamed within its folder.
QString RenameReportFile(const QString &path, const QString &newName, QString *error);
