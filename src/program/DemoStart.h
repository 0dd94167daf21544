#pragma once

#include <QString>

class QMainWindow;
class QWidget;
class TVorlindDB;

// The program's start on the demo company (DemoCompany.h): made and filled on first use, and
// signed in as the supervisor while that user has no password.

// Points the connection at the demo company's SQLite file in the data folder, creating the
// database from the shipped script when it is missing. False with `error`.
bool UseDemoCompany(QString *error);

// "--demo-data": fills the open demo company and says what was written, or why nothing was.
// The exit code: 0 when written.
int RunDemoDataCommand(TVorlindDB &db);

// The window start on the demo company: makes the first users when it has none, fills it when
// it has no members yet (showing the wait form); SignInToDemoCompany then signs in as "S" with no password when that user still has none; otherwise, and
// for every later sign-in, the sign-in dialog.
void PrepareDemoStart(TVorlindDB &db);
bool SignInToDemoCompany(QWidget *mainWindow);

// "--screenshot FILE": once the session is signed in, opens the contract list,
// saves the window's picture to `file` and ends the program.
void ScheduleScreenshot(QMainWindow *window, const QString &file);
