#include "reports/ui/TextFileDialogs.h"

#include "core/settings/Paths.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

QString AskTextFileToSave(QWidget *parent, const QString &suggestedName)
{
    QFileDialog dialog(parent, QStringLiteral("Kaydet"), ProgramFolder(QStringLiteral("Text")),
                       QStringLiteral("Text (*.txt)"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    if (!suggestedName.isEmpty())
        dialog.selectFile(CleanFileName(QFileInfo(suggestedName).completeBaseName())
                          + QStringLiteral(".txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool SaveTextLines(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    for (const QString &line : lines)
        file.write(line.toUtf8() + '\n');
    if (!file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}
