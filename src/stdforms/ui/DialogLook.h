#pragma once

#include <QIcon>
#include <QList>

class QFrame;
class QPushButton;
class QWidget;

// The pictures and the bands the shared dialogs have in common.
enum class DialogIconKind {
    Information, Question, Warning, Error, Help, Wait, Save, Cancel, Close, Preview, Print, Design
};
QIcon DialogIcon(DialogIconKind kind);

// The coloured title band at the top of a dialog, and the button band at its bottom.
void StyleTitleBand(QWidget *band);
void StyleButtonBand(QWidget *band);

// A styled button band "Panel1" with right-aligned buttons of one width; each button is given
// as caption and objectName, and made in that order into `buttons`.
struct BandButton
{
    QString caption;
    QString objectName;
};
QFrame *CreateButtonBand(QWidget *parent, const QList<BandButton> &wanted, QList<QPushButton *> *buttons);

// The parent for a modal message: the active modal dialog, else the active window, else the
// main window.
QWidget *MessageParent();
