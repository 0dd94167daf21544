#pragma once

#include "core/db/DatabaseBackend.h"

#include <QString>

// Session-wide values every part of the program reads. They are set at start-up and sign-in.
inline const QString ProgramNameDefault = QStringLiteral("DerevOzira");

extern QString ProgramName;        // the program's name in CONFIG and Database.ini
extern DatabaseBackend Backend;    // the backend of the company database
extern bool SqlServerMode;         // a server database (false only for a file database)
extern QString ServerName;         // host[:port] or SQL Server name
extern QString LoginName;
extern QString LoginPassword;      // in memory only; never logged
extern QString DatabaseName;       // catalogue name, or the SQLite file path
extern int UserLevel;              // the signed-in user's level; 0 until sign-in
extern QString LanguageCode;       // "tr" unless the user has another language
extern bool TranslationActive;     // LanguageCode differs from "tr"
extern QString BranchFilter;
extern bool TabbedForms;           // standard forms open as tabs of the main window
extern bool KeepConfigInMemory;    // configuration cache in use
extern QString StandardListSize;   // standard maximum rows of lists
extern QString NoRightMessage;     // replaces the no-right message when set
extern QString BranchName;         // the signed-in user's branch, empty for all branches
extern QString BranchList;
// Report folders; while translating they carry the language: "RPR_en".
extern QString RprFolder;
extern QString Fr3Folder;
extern QString FrfFolder;         // the user's list of branch codes, when there is one

// Puts every session value back to its start value (used between tests and on database switch).
void ResetSession();
