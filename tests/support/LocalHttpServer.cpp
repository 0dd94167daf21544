/*
 * Runs a minimal HTTP/1.1 server on raw POSIX sockets. The constructor binds a listener to a
 * kernel-chosen loopback port and starts a thread in run(). That thread polls the listener every
 * 50 ms so it notices m_stop, and accepts and answers one client at a time. answer() reads until
 * the header and any Content-Length body have arrived, parses them, and records the request. Under
 * m_mutex it looks up the page registered by serve(), waits the page's delay, then sends one
 * response and closes. The destructor sets m_stop and joins the thread before closing the
 * listener.
 */
#include "support/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

// Only the status code carries meaning for clients. Codes not listed get the generic phrase
// "Status".
QByteArray reasonOf(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 401:
        return "Unauthorized";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// Loops because send may write only part of the buffer. MSG_NOSIGNAL makes a client that has
// already closed return an error instead of raising SIGPIPE in the test process. On any error the
// rest is dropped.
void sendAll(int socket, const QByteArray &data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n
            = ::send(socket, data.constData() + sent, size_t(data.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
}

} // namespace

// Binding to port 0 with no port set makes the kernel pick one, which getsockname reads back
// before the socket is closed.
int FreeLoopbackPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(s, reinterpret_cast<sockaddr *>(&address), &length);
    ::close(s);
    return ntohs(address.sin_port);
}

LocalHttpServer::LocalHttpServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    const int yes = 1;
    ::setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(m_listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    // Started last, so run() sees the bound listener and the port already set.
    m_thread = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

QString LocalHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void LocalHttpServer::serve(const QByteArray &path, const Page &page)
{
    std::lock_guard lock(m_mutex);
    m_pages.insert(path, page);
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void LocalHttpServer::run()
{
    // Answering happens on this same thread, so a page with a delay holds back every later
    // connection until it is sent.
    while (!m_stop) {
        pollfd listener{m_listener, POLLIN, 0};
        if (::poll(&listener, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        answer(client);
        ::close(client);
    }
}

void LocalHttpServer::answer(int client)
{
    QByteArray data;
    char buffer[4096];
    qsizetype headerEnd = -1;
    qsizetype expected = -1;
    // A client that never finishes its header is given up after 5 seconds. Nothing is sent back
    // and the socket is closed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!m_stop && std::chrono::steady_clock::now() < deadline) {
        pollfd in{client, POLLIN, 0};
        if (::poll(&in, 1, 50) <= 0)
            continue;
        const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        data.append(buffer, n);
        if (headerEnd < 0) {
            headerEnd = data.indexOf("\r\n\r\n");
            if (headerEnd >= 0) {
                // Expected size = header end + 4 separator bytes + Content-Length. A header ending
                // at 120 with "Content-Length: 10" gives 134. mid(15) skips the 15 characters of
                // "content-length:".
                expected = headerEnd + 4;
                for (const QByteArray &line : data.left(headerEnd).split('\n')) {
                    if (line.toLower().startsWith("content-length:"))
                        expected += line.mid(15).trimmed().toLongLong();
                }
            }
        }
        if (headerEnd >= 0 && data.size() >= expected)
            break;
    }
    if (headerEnd < 0)
        return;

    Request request;
    const QList<QByteArray> lines = data.left(headerEnd).split('\n');
    // The request line is split on spaces into method and target. trimmed() drops the '\r' left by
    // splitting on '\n'.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines.at(i).indexOf(':');
        // Lines without a name before the colon are skipped. Header names are stored in lower
        // case, and a repeated name keeps only its last value.
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                   lines.at(i).mid(colon + 1).trimmed());
    }
    request.body = data.mid(headerEnd + 4);
    // Pages are matched on the path without its query, while the full target is what gets
    // recorded.
    const QByteArray path = request.target.split('?').value(0);

    Page page;
    {
        std::lock_guard lock(m_mutex);
        m_requests.append(request);
        page = m_pages.value(path, Page{404, "text/html; charset=utf-8", "<h1>404</h1>"});
    }
    // Sleeps in 20 ms steps so the destructor is not held up. A delay of 50 ms runs three steps,
    // 60 ms in all.
    for (int waited = 0; waited < page.delayMs && !m_stop; waited += 20)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    QByteArray response
        = "HTTP/1.1 " + QByteArray::number(page.status) + ' ' + reasonOf(page.status) + "\r\n";
    response += "Content-Type: " + page.contentType + "\r\n";
    for (const auto &[name, value] : page.headers)
        response += name + ": " + value + "\r\n";
    response += "Content-Length: " + QByteArray::number(page.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    // A HEAD request gets the body's Content-Length but no body.
    if (request.method != "HEAD")
        response += page.body;
    sendAll(client, response);
}
