#pragma once

#include <QIcon>

class QWidget;

// The pictures and the bands the shared dialogs have in common.
enum class DialogIconKind {
    Information, Question, Warning, Error, Help, Wait, Save, Cancel, Close, Preview, Print, Design
};
QIcon DialogIcon(DialogIconKind kind);

// The coloured title band at the top of a dialog, and the button band at its bottom.
void StyleTitleBand(QWidget *band);
void StyleButtonBand(QWidget *band);

// The parent for a modal message: the active modal dialog, else the active window, else the
// main window.
QWidget *MessageParent();
