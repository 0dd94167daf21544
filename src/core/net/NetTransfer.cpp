/*
 * Shared transfer helpers: an address fit for showing, and the default progress callback that lets
 * the GUI thread paint during a blocking transfer.
 */
#include "core/net/NetTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

QString RedactedUrl(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toDisplayString();
}

bool KeepWindowsPainted(qint64, qint64)
{
    // Touched only on the GUI thread.
    static bool handling = false;
    static QElapsedTimer sinceLast;
    const QCoreApplication *app = QCoreApplication::instance();
    if (!app || handling || QThread::currentThread() != app->thread())
        return true;
    if (sinceLast.isValid() && sinceLast.elapsed() < 50)
        return true;
    // The flag stays set while events run, so a transfer started from one of them returns at once
    // instead of nesting.
    handling = true;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    handling = false;
    sinceLast.restart();
    return true;
}
