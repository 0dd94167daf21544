#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

// What the HTTP and FTP clients share. Every transfer is synchronous on the calling thread and
// bounded by time-outs. Proxies from the environment are used, but never for loopback
// addresses. User names and passwords travel only as transfer options: they are never part of
// a URL, a log line, a status text or an error message.

// Called while a transfer runs with the bytes moved so far and the expected total (0 when
// unknown); returning false stops the transfer.
using NetProgress = std::function<bool(qint64 done, qint64 total)>;

struct NetCredentials
{
    QString user;
    QString password; // never logged or shown
    bool isEmpty() const { return user.isEmpty() && password.isEmpty(); }
};

struct NetOptions
{
    int connectTimeoutSeconds = 15;
    int totalTimeoutSeconds = 60;       // 0: no limit on the whole transfer
    int idleTimeoutSeconds = 15;        // stop when nothing moved for this long; 0: no limit
    qint64 maxBytes = 32 * 1024 * 1024; // largest body read into memory
    NetCredentials credentials;
    // Empty: KeepWindowsPainted.
    NetProgress progress;
};

enum class NetFailure {
    None,
    Connect, // host unknown or unreachable, connection refused
    Login,   // the server refused the user name or password
    Timeout,
    NotFound, // the remote file or page does not exist (FTP 550, HTTP 404 and 410)
    Status,   // HTTP status 400 and above, or another refusal of the server
    Aborted,  // stopped by the progress callback
    TooLarge,
    Local,    // a local file could not be read or written
    BadInput, // a URL or path the client does not send (control characters...)
    Other
};

struct NetResult
{
    bool ok = false;
    NetFailure failure = NetFailure::None;
    int status = 0;      // HTTP status, or the last FTP reply code
    QString error;       // Turkish text for the user; empty when ok
    QByteArray body;     // HTTP response body, or the FTP listing
    QString contentType; // HTTP Content-Type
    QString url;         // the address as it may be shown (RedactedUrl)
};

// The address without user information and query, for messages and logs.
QString RedactedUrl(const QUrl &url);

// The default progress: while a transfer runs on the GUI thread, pending paint and timer
// events are handled (user input waits), at most every 50 ms and never from inside another
// transfer's event handling, so windows stay painted without re-entering the program.
bool KeepWindowsPainted(qint64 done, qint64 total);
