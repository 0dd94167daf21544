/*
 * Opens the save dialog for text files in the program's "Text" folder and returns the chosen path,
 * or an empty string when cancelled.
 */
#include "reports/ui/TextFileDialogs.h"

#include "core/settings/Paths.h"

#include <QFileDialog>
#include <QFileInfo>

QString AskTextFileToSave(QWidget *parent, const QString &suggestedName)
{
    QFileDialog dialog(parent, QStringLiteral("Kaydet"), ProgramFolder(QStringLiteral("Text")),
                       QStringLiteral("Text (*.txt)"));
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // A suggested name keeps only its base name (for example "Satis.Raporu" from
    // "Satis.Raporu.lst"), is passed through CleanFileName and gets ".txt".
    if (!suggestedName.isEmpty())
        dialog.selectFile(CleanFileName(QFileInfo(suggestedName).completeBaseName())
                          + QStringLiteral(".txt"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
