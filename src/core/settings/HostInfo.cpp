/*
 * Reads the local machine's identity from the operating system: the host name through gethostname
 * or QHostInfo, an IPv4 address from the network interfaces, and the user name from the
 * environment. Each function stands alone and keeps no state.
 */
#include "core/settings/HostInfo.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

#include <unistd.h>

QString ComputerName()
{
    char buffer[256] = {};
    // One byte is held back so the buffer stays zero-terminated even when the name fills it.
    if (gethostname(buffer, sizeof buffer - 1) != 0)
        return {};
    QString name = QString::fromLocal8Bit(buffer);
    // Only a dot after at least one character cuts the domain, so "pc1.office.lan" gives "pc1"
    // while a name starting with a dot is kept whole.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return name.left(50);
}

bool HostNameAndAddress(QString *host, QString *address, QString *error)
{
    *host = QHostInfo::localHostName();
    address->clear();
    if (host->isEmpty()) {
        *error = QStringLiteral("Bilgisayar adı okunamadı");
        return false;
    }
    const auto addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress &a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
            *address = a.toString();
            return true;
        }
    }
    for (const QHostAddress &a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol) {
            *address = a.toString();
            return true;
        }
    }
    *error = QStringLiteral("Ağ adresi bulunamadı");
    return false;
}

QString OsUserName()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name.left(30);
}
