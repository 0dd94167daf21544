#pragma once

#include "core/net/NetTransfer.h"

#include <QLoggingCategory>

#include <curl/curl.h>

class QIODevice;

// Transfers are logged (address without user information and query, outcome) under this name.
Q_DECLARE_LOGGING_CATEGORY(lcNet)

// Inside the network room only: one libcurl easy handle set up the way every transfer of the
// program is (time-outs, proxies, credentials as options, progress), and the translation of its
// outcome into a NetResult. The handle runs through its own multi handle, which keeps the open
// connections between transfers and lets the wait be cut into short slices for the progress.
class CurlHandle
{
public:
    CurlHandle();
    ~CurlHandle();
    CurlHandle(const CurlHandle &) = delete;
    CurlHandle &operator=(const CurlHandle &) = delete;

    CURL *get() const { return m_curl; }
    CURLM *multi() const { return m_multi; }

private:
    CURL *m_curl;
    CURLM *m_multi;
};

// One run of a handle: what to send, where the answer goes, and what went wrong on our side.
class CurlTransfer
{
public:
    CurlTransfer(const CurlHandle &handle, const QUrl &url, const NetOptions &options);
    // Clears the handle's options, which point into this run.
    ~CurlTransfer();
    CurlTransfer(const CurlTransfer &) = delete;
    CurlTransfer &operator=(const CurlTransfer &) = delete;

    // Where a body goes: memory (limited by maxBytes) or a device.
    void collectBody(QByteArray *body);
    void writeTo(QIODevice *device);
    // An upload read from `device` of `size` bytes.
    void readFrom(QIODevice *device, qint64 size);

    // Runs the transfer and describes its outcome (the HTTP status is the caller's to judge).
    NetResult perform();

private:
    static size_t writeToMemory(char *data, size_t size, size_t count, void *self);
    static size_t writeToDevice(char *data, size_t size, size_t count, void *self);
    static size_t readFromDevice(char *data, size_t size, size_t count, void *self);
    // Runs the transfer in slices of at most 50 ms, asking the progress between them.
    CURLcode run();
    QString scrubbed(const QString &text) const;

    CURL *m_curl;
    CURLM *m_multi;
    QUrl m_url;
    NetOptions m_options;
    QByteArray m_urlBytes;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_noProxy;
    char m_errorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray *m_body = nullptr;
    QIODevice *m_device = nullptr;
    bool m_tooLarge = false;
    bool m_localError = false;
    bool m_aborted = false;
};

// The address as libcurl gets it: user information taken out (it goes into the credentials
// when the caller gave none) and the path percent-encoded.
QUrl WithoutUserInfo(const QUrl &url, NetCredentials *credentials);
// True when the text holds a character that must never reach a protocol line (CR, LF, NUL).
bool HasControlCharacters(const QString &text);
