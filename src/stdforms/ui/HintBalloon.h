#pragma once

#include "core/Prompts.h"

#include <QFrame>

class QLabel;
class QTimer;

// The balloon hint: an icon, a bold caption and the text, shown over the main window for a
// number of seconds. One balloon exists at a time; a new one replaces it and restarts the time.
class HintBalloon : public QFrame
{
    Q_OBJECT
public:
    explicit HintBalloon(QWidget *parent = nullptr);

    void showBalloon(const UserPrompts::Balloon &balloon);
    QString caption() const;
    QString text() const;
    // The running hide timer's interval, 0 once the balloon has been hidden.
    int timeoutMs() const;

private:
    QLabel *m_icon;
    QLabel *m_caption;
    QLabel *m_text;
    QTimer *m_timer;
};

void ShowHintBalloonWidget(const UserPrompts::Balloon &balloon);
HintBalloon *CurrentHintBalloon();
