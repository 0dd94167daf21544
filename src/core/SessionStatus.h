#pragma once

#include <QString>

// The session line of status panel 1: date, user, level, database, branch, currency, language
// and, on a server, the server and the session's id.
QString SessionStatusText();
void ShowSessionStatus();
