/*
 * Shows one floating balloon with icon, caption and text, placed from the balloon's x and y over
 * the main window or, when that is not visible, over the primary screen, and hidden again by a
 * single-shot timer. ShowHintBalloonWidget makes the shared balloon on first use and hands each
 * request to showBalloon, which sizes, places, shows and restarts the timer.
 */
#include "stdforms/ui/HintBalloon.h"

#include "stdforms/DialogRules.h"
#include "stdforms/ui/DialogLook.h"
#include "stdforms/ui/FormTabs.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace {
QPointer<HintBalloon> g_balloon;

QIcon balloonIcon(BalloonKind kind)
{
    switch (kind) {
    case BalloonKind::Info: return DialogIcon(DialogIconKind::Information);
    case BalloonKind::Warning: return DialogIcon(DialogIconKind::Warning);
    case BalloonKind::Error: return DialogIcon(DialogIconKind::Error);
    case BalloonKind::Question: return DialogIcon(DialogIconKind::Question);
    case BalloonKind::Plain: break;
    }
    // Plain and any value outside the listed cases get the help icon.
    return DialogIcon(DialogIconKind::Help);
}
} // namespace

HintBalloon::HintBalloon(QWidget *parent)
    : QFrame(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("HintBalloon"));
    // Shown without taking focus from the window the user is working in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#HintBalloon { background: #fffbe6; border: 1px solid #c8a94a;"
                                 " border-radius: 6px; }"));
    m_icon = new QLabel(this);
    m_caption = new QLabel(this);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(10, 8, 12, 10);
    layout->setHorizontalSpacing(8);
    layout->addWidget(m_icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(m_caption, 0, 1);
    layout->addWidget(m_text, 1, 1);
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &QWidget::hide);
}

void HintBalloon::showBalloon(const UserPrompts::Balloon &balloon)
{
    m_icon->setPixmap(balloonIcon(BalloonKindFromText(balloon.kind)).pixmap(24, 24));
    m_caption->setText(balloon.caption);
    m_caption->setVisible(!balloon.caption.isEmpty());
    m_text->setText(balloon.text);
    // Wrap only what does not fit into the maximum width.
    const int widest = qMax(m_text->fontMetrics().horizontalAdvance(balloon.text),
                            m_caption->fontMetrics().horizontalAdvance(balloon.caption));
    // The wider of text and caption plus 2, capped by maxWidth taken as at least 80: with maxWidth
    // 300 a 500-pixel text wraps at 300, a 120-pixel one gets 122.
    m_text->setFixedWidth(qMin(qMax(80, balloon.maxWidth), widest + 2));
    // Sized before placing so the clamp below uses the new width and height.
    adjustSize();

    QWidget *main = MainWindowWidget();
    QPoint global;
    if (main && main->isVisible()) {
        global = main->mapToGlobal(BalloonPosition(balloon.x, balloon.y, main->size()));
    } else if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        global = area.topLeft() + BalloonPosition(balloon.x, balloon.y, area.size());
    }
    // Keep the whole balloon on the screen.
    if (QScreen *screen = QGuiApplication::screenAt(global)) {
        const QRect area = screen->availableGeometry();
        // Clamped to the screen holding the point; a point on no screen is used as is.
        global.setX(qBound(area.left(), global.x(), area.right() - width()));
        global.setY(qBound(area.top(), global.y(), area.bottom() - height()));
    }
    move(global);
    show();
    raise();
    m_timer->stop();
    // Stopped and restarted so a replacing balloon gets its full time; seconds below 1 count as 1.
    m_timer->start(qMax(1, balloon.seconds) * 1000);
}

QString HintBalloon::caption() const
{
    return m_caption->text();
}

QString HintBalloon::text() const
{
    return m_text->text();
}

int HintBalloon::timeoutMs() const
{
    // The single-shot timer is inactive once it has fired, which is when it hides the balloon.
    return m_timer->isActive() ? m_timer->interval() : 0;
}

void ShowHintBalloonWidget(const UserPrompts::Balloon &balloon)
{
    // Made without a parent, as its own top-level window.
    if (!g_balloon)
        g_balloon = new HintBalloon;
    g_balloon->showBalloon(balloon);
}

HintBalloon *CurrentHintBalloon()
{
    return g_balloon;
}
