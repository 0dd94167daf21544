#pragma once

#include "core/net/NetTransfer.h"

#include <QList>
#include <QPair>

// HTTP and HTTPS requests of the program (rate pages, the SMS gateway, machine translation).
// Redirects are followed (at most five, HTTP and HTTPS only). A status of 400 and above is a
// failure whose body is kept; 404 and 410 count as NotFound.
struct HttpRequest
{
    QByteArray method = "GET";
    QUrl url;
    QByteArray body; // sent when not empty, whatever the method
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
};

NetResult HttpGet(const QUrl &url, const NetOptions &options = {});
NetResult HttpSend(const HttpRequest &request, const NetOptions &options = {});

// The text of a body: decoded by the charset of the Content-Type, else of the page's own meta
// tag (UTF-8, Windows-1254, ISO-8859-9, Latin-1); without either, UTF-8 when the bytes are
// valid UTF-8 and CP1254 otherwise.
QString DecodeWebText(const QByteArray &body, const QString &contentType);
