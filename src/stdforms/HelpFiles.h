#pragma once

#include <QString>

// Help texts of the forms: "Help/<form name>" holds the manual, the same path followed by "Ek"
// the user's notes. Either may be plain text or HTML.
QString HelpManualPath(const QString &formName);
QString HelpNotesPath(const QString &formName);

struct HelpText
{
    QString text;
    bool html = false;
};
// A missing file gives an empty plain text. UTF-8, or CP1254 for older files.
HelpText ReadHelpFile(const QString &path);
bool WriteHelpFile(const QString &path, const QString &text);
