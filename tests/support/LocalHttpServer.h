#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// A stand-in web server on 127.0.0.1 (a free port) that answers from its own thread while the
// test's thread is blocked in a request. Paths are matched without their query; a path
// without a page answers 404.
class LocalHttpServer
{
public:
    struct Page
    {
        Page(int status = 200, const QByteArray &contentType = "text/html; charset=utf-8",
             const QByteArray &body = {}, int delayMs = 0,
             const QList<QPair<QByteArray, QByteArray>> &headers = {})
            : status(status)
            , contentType(contentType)
            , body(body)
            , delayMs(delayMs)
            , headers(headers)
        {
        }
        int status;
        QByteArray contentType;
        QByteArray body;
        int delayMs; // wait this long before answering
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    struct Request
    {
        QByteArray method;
        QByteArray target;                    // path and query as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };

    LocalHttpServer();
    ~LocalHttpServer();

    int port() const { return m_port; }
    // "http://127.0.0.1:port" + path.
    QString url(const QString &path) const;
    void serve(const QByteArray &path, const Page &page);
    QList<Request> requests() const;

private:
    void run();
    void answer(int client);

    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QMap<QByteArray, Page> m_pages;
    QList<Request> m_requests;
    std::thread m_thread;
};

// A loopback port on which nothing listens at the moment of the call.
int FreeLoopbackPort();
