/*
 * Builds the borderless wait form and keeps at most one at a time in a guarded pointer.
 * ShowWaitFormWidget creates it on first use, centred on the visible main window's screen or else
 * the primary screen, then sets its text and a wait cursor. It then pumps non-input events until
 * the window is exposed or a second passes, so the form is painted before blocking work starts.
 * HideWaitFormWidget deletes the form, which nulls the pointer, and pops every override cursor.
 */
#include "stdforms/ui/WaitForm.h"

#include "stdforms/ui/DialogLook.h"
#include "stdforms/ui/FormTabs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWindow>
#include <QVBoxLayout>

namespace {
// QPointer becomes null when the form is destroyed, so the next show builds a new one.
QPointer<TFBekle> g_waitForm;
} // namespace

TFBekle::TFBekle(QWidget *parent)
    : TFormML(parent)
{
    setObjectName(QStringLiteral("FBekle"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Showing without activation leaves keyboard focus with the window doing the work.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(301, 235);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setFixedSize(257, 96);
    image->setAlignment(Qt::AlignCenter);
    image->setPixmap(DialogIcon(DialogIconKind::Wait).pixmap(48, 48));
    m_message = new QLabel(QStringLiteral("Günlük Detay Listesi Oluşturuluyor...."), this);
    m_message->setObjectName(QStringLiteral("LMsg"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    QFont bold = m_message->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    m_message->setFont(bold);
    auto *dots = new QLabel(QStringLiteral("..."), this);
    dots->setObjectName(QStringLiteral("Lmsg2"));
    dots->setAlignment(Qt::AlignCenter);
    for (QLabel *label : {image, m_message, dots})
        KeepOwnDoubleClick(label);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 12);
    layout->addWidget(image, 0, Qt::AlignHCenter);
    layout->addWidget(m_message, 1);
    layout->addWidget(dots);
}

void TFBekle::setMessage(const QString &text)
{
    m_message->setText(text);
}

QString TFBekle::message() const
{
    return m_message->text();
}

void TFBekle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With no frame from the window system, the form paints its own background and a 2-pixel
    // border; the inset keeps the pen inside the widget.
    painter.fillRect(rect(), QColor(0xf7, 0xf9, 0xfb));
    painter.setPen(QPen(QColor(0x2f, 0x5d, 0x8a), 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

void ShowWaitFormWidget(const QString &text)
{
    if (!g_waitForm) {
        QWidget *anchor = MainWindowWidget();
        // The main window becomes the parent only while it is visible; otherwise the form is
        // top-level.
        g_waitForm = new TFBekle(anchor && anchor->isVisible() ? anchor : nullptr);
        QScreen *screen = anchor && anchor->isVisible() ? anchor->screen()
                                                        : QGuiApplication::primaryScreen();
        if (screen) {
            QRect area = screen->availableGeometry();
            // Centres the form on the available area: on a 1920x1040 area the area centre is
            // (959,519), the form's 301x235 rect centre is (150,117), so it moves to (809,402).
            g_waitForm->move(area.center() - g_waitForm->rect().center());
        }
    }
    g_waitForm->setMessage(text);
    // The wait cursor is pushed only when no override cursor is set, so repeated shows do not
    // stack cursors.
    if (!QApplication::overrideCursor())
        QApplication::setOverrideCursor(Qt::WaitCursor);
    g_waitForm->show();
    g_waitForm->raise();
    // The work that follows blocks the thread: wait (briefly) until the window system has
    // mapped the form, then paint it and hand the picture over now.
    QElapsedTimer clock;
    clock.start();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // The pointer is tested on each pass because processing events can destroy the form.
    while (g_waitForm && !(g_waitForm->windowHandle() && g_waitForm->windowHandle()->isExposed())
           && clock.elapsed() < 1000) {
        QThread::msleep(5);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    if (!g_waitForm)
        return;
    g_waitForm->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void HideWaitFormWidget()
{
    delete g_waitForm.data();
    // Every override cursor is popped, including those set by other code.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

TFBekle *CurrentWaitForm()
{
    return g_waitForm;
}
