#pragma once

#include <QString>

// The data folder holds Database.ini, the databases of the SQLite backend, reports, logs and
// the users' folders: --home DIR, else $DEREVOZIRA_HOME, else ~/.local/share/DerevOzira.
QString DataFolder();
void SetDataFolder(const QString &path);
QString DefaultDataFolder();

// The subfolder `name` of the data folder with a trailing "/", created when missing. An existing
// folder whose name differs only in case is used ("Tsr" and "TSR" are one folder). An empty name
// gives the data folder itself.
QString ProgramFolder(const QString &name);

// A file inside `folder` found without regard to case; the plain joined path when none exists.
QString FindFileIgnoringCase(const QString &folder, const QString &fileName);

// A file name from user text or a server listing: no folders, no "..", no control characters.
QString CleanFileName(const QString &name);

// The folder of the signed-in user inside "Users", created when missing; "Users/" without a user.
QString EnsureUserFolder(const QString &userCode);
QString UserFolder();
