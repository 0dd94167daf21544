#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Files the exports write live in the data folder's "EXPORT": the base name of a report or list
// name there, cleaned ("F101.rpr" gives "EXPORT/F101"; no folders, no "..").
QString ExportBaseName(const QString &name);
QString ExportPath(const QString &name, const QString &extension);

// Opens an exported file with the desktop's program for it. Without a window system nothing is
// opened; tests may install their own opener (an empty one restores the desktop's).
void OpenExportedFile(const QString &path);
void SetExportedFileOpener(std::function<void(const QString &path)> opener);

// Writes the lines as UTF-8, each ended by `lineEnd`; the file is replaced only once it is
// complete. False with the reason.
bool WriteTextLines(const QString &path, const QStringList &lines, const QByteArray &lineEnd,
                    QString *error);
