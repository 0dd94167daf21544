/*
 * Finds the help files of a form under the program's Help folder, reads them as text flagged as
 * HTML or plain, and writes them back as UTF-8.
 */
#include "stdforms/HelpFiles.h"

#include "core/Codepage.h"
#include "core/settings/Paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

QString HelpManualPath(const QString &formName)
{
    return ProgramFolder(QStringLiteral("Help")) + CleanFileName(formName);
}

QString HelpNotesPath(const QString &formName)
{
    return HelpManualPath(formName) + QStringLiteral("Ek");
}

HelpText ReadHelpFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    HelpText help;
    help.text = DecodeUtf8OrCp1254(file.readAll());
    const QString suffix = QFileInfo(path).suffix().toLower();
    // HTML when the extension is htm or html, or else when Qt::mightBeRichText guesses so from the
    // text.
    help.html = suffix == QStringLiteral("htm") || suffix == QStringLiteral("html")
                || Qt::mightBeRichText(help.text);
    return help;
}

bool WriteHelpFile(const QString &path, const QString &text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file as it was.
    return file.commit();
}
