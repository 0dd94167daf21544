#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The save dialog of text outputs: folder "Text" of the data folder (made when missing), filter
// "Text|*.txt", extension ".txt" added when none is typed. Empty when cancelled.
QString AskTextFileToSave(QWidget *parent, const QString &suggestedName = QString());
