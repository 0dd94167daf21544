/*
 * Builds the main window's status bar of two label panels and routes session status texts into
 * them through the global FMain. The constructor installs toStatusBar as the status sink and shows
 * the session status at once. The destructor removes the sink, so later status texts find no
 * window and are dropped.
 */
#include "business/ui/MainWindow.h"

#include "core/Prompts.h"
#include "core/SessionStatus.h"

#include <QLabel>
#include <QStatusBar>

TFMain *FMain = nullptr;

namespace {
void toStatusBar(const QString &text, int panel)
{
    if (FMain)
        FMain->setStatusPanel(panel, text);
}
} // namespace

TFMain::TFMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("FMain"));
    setWindowTitle(QStringLiteral("DerevOzira"));
    auto *bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("SB"));
    for (int i = 0; i < 2; ++i) {
        auto *panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("SBPanel%1").arg(i));
        m_panels.append(panel);
        // The second panel stretches over the remaining width; the first keeps its natural size.
        bar->addWidget(panel, i == 1 ? 1 : 0);
    }
    setStatusBar(bar);
    FMain = this;
    SetStatusSink(toStatusBar);
    ShowSessionStatus();
}

TFMain::~TFMain()
{
    SetStatusSink(nullptr);
    // The global is cleared only if it still points to this window.
    if (FMain == this)
        FMain = nullptr;
}

void TFMain::setStatusPanel(int panel, const QString &text)
{
    // Panel numbers outside 0..1 are ignored.
    if (panel < 0 || panel >= m_panels.size())
        return;
    m_panels.at(panel)->setText(text);
    // repaint draws the text at once, so it shows even during long work that blocks the event
    // loop.
    m_panels.at(panel)->repaint();
}

QString TFMain::statusPanel(int panel) const
{
    return panel >= 0 && panel < m_panels.size() ? m_panels.at(panel)->text() : QString();
}
