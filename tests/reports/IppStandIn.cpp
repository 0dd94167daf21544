/*
 * Runs a small IPP print server over HTTP on a loopback port that the system picks, and points
 * this process's libcups at it while the object lives. The constructor binds the socket and starts
 * an accept thread; each accepted connection is served on a thread of its own, which reads HTTP
 * requests with chunked or sized bodies, hands each body to answer and writes back the IPP
 * response. answer parses the request and, under m_mutex, records created jobs and their documents
 * in m_jobs, which jobs() copies out. The destructor sets m_stopping, which the poll loops notice
 * within 50 ms, and joins all threads.
 */
#include "IppStandIn.h"

#include <QHash>
#include <QUrl>

#include <cups/cups.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Blocking reads with a time-out, so that a client that stops talking ends the connection.
class Connection
{
public:
    Connection(int socket, const std::atomic<bool> &stopping)
        : m_socket(socket)
        , m_stopping(stopping)
    {
    }

    // Waits in 50 ms polls for about 10 s in all, giving up early once stopping is set. It returns
    // false on time-out, on a closed or failed socket, or when poll reports only an error or
    // hang-up, and otherwise appends what recv delivered to the buffer.
    bool fill()
    {
        pollfd p{m_socket, POLLIN, 0};
        int waited = 0;
        while (poll(&p, 1, 50) == 0) {
            if (m_stopping || (waited += 50) > 10000)
                return false;
        }
        // poll can return with only POLLHUP or POLLERR set; then there is nothing to read.
        if (!(p.revents & POLLIN))
            return false;
        char buffer[8192];
        const ssize_t n = ::recv(m_socket, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        m_buffer.append(buffer, n);
        return true;
    }
    // Returns the bytes before the first occurrence of end and drops them, with end, from the
    // buffer; later bytes stay for the next read. For example, with the buffer "A\r\n\r\nB" and
    // end "\r\n\r\n", out is "A" and "B" remains.
    bool readUntil(const QByteArray &end, QByteArray *out)
    {
        qsizetype at;
        while ((at = m_buffer.indexOf(end)) < 0) {
            if (!fill())
                return false;
        }
        *out = m_buffer.left(at);
        m_buffer.remove(0, at + end.size());
        return true;
    }
    // Surplus bytes stay buffered, since on a kept-alive connection they may already belong to the
    // next request.
    bool readExactly(qsizetype size, QByteArray *out)
    {
        while (m_buffer.size() < size) {
            if (!fill())
                return false;
        }
        *out = m_buffer.left(size);
        m_buffer.remove(0, size);
        return true;
    }
    // Loops because one send may write only part of the bytes; MSG_NOSIGNAL keeps a closed peer
    // from raising SIGPIPE, and a failed send just stops.
    void send(const QByteArray &bytes)
    {
        qsizetype sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(m_socket, bytes.constData() + sent,
                                     size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent += n;
        }
    }

private:
    int m_socket;
    // Refers to the server's flag, so the server must outlive every Connection.
    const std::atomic<bool> &m_stopping;
    QByteArray m_buffer;
};

// version and requestId are echoed unchanged into the response; data is whatever follows the
// end-of-attributes tag.
struct IppRequest
{
    int operation = 0;
    QByteArray requestId;
    QByteArray version;
    QHash<QString, QByteArray> attributes; // first value of each
    QByteArray data;
};

// Reads two bytes big-endian, e.g. 0x01 0x02 gives 258; at + 1 must lie inside b.
quint16 read16(const QByteArray &b, qsizetype at)
{
    return quint16((quint8(b.at(at)) << 8) | quint8(b.at(at + 1)));
}

// Reads the 8-byte header (2 bytes of version, 2 of operation, 4 of request id), then walks tag,
// name-length, name, value-length, value records until the end tag 0x03, after which the rest is
// document data. Tags below 0x10 open a group and carry nothing more. A name length of 0 marks
// another value of the previous attribute, so name keeps its old text and that value is dropped,
// as only the first one is stored. A body without 0x03 is rejected.
bool parseIpp(const QByteArray &body, IppRequest *request)
{
    // The 8 header bytes plus at least one tag are needed.
    if (body.size() < 9)
        return false;
    request->version = body.left(2);
    request->operation = read16(body, 2);
    request->requestId = body.mid(4, 4);
    qsizetype at = 8;
    QString name;
    while (at < body.size()) {
        const quint8 tag = quint8(body.at(at++));
        if (tag == 0x03) {
            request->data = body.mid(at);
            return true;
        }
        if (tag < 0x10)
            continue; // a new group
        if (at + 2 > body.size())
            return false;
        const quint16 nameLength = read16(body, at);
        at += 2;
        if (nameLength > 0)
            name = QString::fromUtf8(body.mid(at, nameLength));
        at += nameLength;
        const quint16 valueLength = read16(body, at);
        at += 2;
        if (!request->attributes.contains(name))
            request->attributes.insert(name, body.mid(at, valueLength));
        at += valueLength;
    }
    return false;
}

// Writes the low 16 bits big-endian, e.g. 0x0406 becomes 0x04 0x06.
void put16(QByteArray &b, int value)
{
    b.append(char((value >> 8) & 0xFF));
    b.append(char(value & 0xFF));
}

// Same record layout that parseIpp reads: value tag, name length, name, value length, value.
void putAttribute(QByteArray &b, quint8 tag, const QByteArray &name, const QByteArray &value)
{
    b.append(char(tag));
    put16(b, int(name.size()));
    b.append(name);
    put16(b, int(value.size()));
    b.append(value);
}

// Four bytes big-endian, e.g. 3 becomes 00 00 00 03.
QByteArray integer(int value)
{
    QByteArray b;
    for (int shift = 24; shift >= 0; shift -= 8)
        b.append(char((value >> shift) & 0xFF));
    return b;
}

QString printerOf(const IppRequest &request)
{
    const QString uri = QString::fromUtf8(request.attributes.value(QStringLiteral("printer-uri")));
    const qsizetype at = uri.indexOf(QLatin1String("/printers/"));
    return at < 0 ? QString() : QUrl::fromPercentEncoding(uri.mid(at + 10).toUtf8());
}

} // namespace

IppStandIn::IppStandIn(QStringList printers, QString defaultPrinter)
    : m_printers(std::move(printers))
    , m_default(std::move(defaultPrinter))
{
    // Port 0 lets the system choose a free port, which getsockname reads back below. On any
    // failure the listener is closed and left at -1, so isListening reports false, no thread
    // starts and libcups is not redirected.
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(m_listener, 8) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    // From here on, libcups calls in this process go to this server.
    cupsSetServer(QStringLiteral("127.0.0.1:%1").arg(m_port).toLatin1().constData());
    // The thread starts only after m_port is known, because answer puts it into printer URIs.
    m_thread = std::thread([this] { serve(); });
}

IppStandIn::~IppStandIn()
{
    // Set first so the accept loop and every connection loop leave within one poll. The accept
    // thread is joined before m_connections is walked, since that thread appends to it.
    // cupsSetServer(nullptr) puts libcups back on its default server.
    m_stopping = true;
    if (m_thread.joinable())
        m_thread.join();
    for (std::thread &connection : m_connections)
        connection.join();
    if (m_listener >= 0)
        ::close(m_listener);
    cupsSetServer(nullptr);
}

QList<IppStandIn::Job> IppStandIn::jobs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_jobs;
}

void IppStandIn::serve()
{
    while (!m_stopping) {
        pollfd p{m_listener, POLLIN, 0};
        // The 50 ms time-out lets m_stopping be checked even while no client connects.
        if (poll(&p, 1, 50) <= 0)
            continue;
        const int socket = ::accept(m_listener, nullptr, nullptr);
        if (socket < 0)
            continue;
        // The socket is closed on the connection's own thread once serving it ends.
        m_connections.emplace_back([this, socket] {
            serveConnection(socket);
            ::close(socket);
        });
    }
}

// Serves requests in a loop on one kept-alive connection: headers up to the blank line, a 100
// Continue if the client asks, the body, then a 200 reply carrying answer's bytes. Any read
// failure or time-out ends the connection.
void IppStandIn::serveConnection(int socket)
{
    Connection connection(socket, m_stopping);
    while (!m_stopping) {
        QByteArray head;
        if (!connection.readUntil("\r\n\r\n", &head))
            return;
        // Header names are matched in lower case, so any capitalisation works.
        const QByteArray lower = head.toLower();
        if (lower.contains("expect: 100-continue"))
            connection.send("HTTP/1.1 100 Continue\r\n\r\n");
        QByteArray body;
        if (lower.contains("transfer-encoding: chunked")) {
            while (true) {
                QByteArray sizeLine;
                if (!connection.readUntil("\r\n", &sizeLine))
                    return;
                bool ok = false;
                // Chunk sizes are hexadecimal and any extension after ';' is ignored, e.g.
                // "1a;x=y" gives 26.
                const qsizetype size = sizeLine.split(';').first().trimmed().toLongLong(&ok, 16);
                if (!ok)
                    return;
                QByteArray chunk;
                QByteArray end;
                if (size == 0) {
                    // Consumes the CRLF after the zero-size chunk; its result is not checked,
                    // since the body is complete either way.
                    connection.readUntil("\r\n", &end);
                    break;
                }
                if (!connection.readExactly(size, &chunk) || !connection.readUntil("\r\n", &end))
                    return;
                body += chunk;
            }
        } else {
            const qsizetype at = lower.indexOf("content-length:");
            // 15 is the length of "content-length:". Without the header the body stays empty,
            // which parseIpp rejects, so the reply carries bad-request.
            const qsizetype size
                = at < 0 ? 0 : lower.mid(at + 15).split('\r').first().trimmed().toLongLong();
            if (size > 0 && !connection.readExactly(size, &body))
                return;
        }
        const QByteArray ipp = answer(body);
        // The HTTP status is 200 whatever happens; the IPP status travels inside the body.
        connection.send("HTTP/1.1 200 OK\r\nContent-Type: application/ipp\r\nContent-Length: "
                        + QByteArray::number(ipp.size()) + "\r\nConnection: Keep-Alive\r\n\r\n"
                        + ipp);
    }
}

// Every response has the request's version (2.0 if none was read), the status, the request id (1
// if none), an operation group (0x01) with charset and language, then the groups built per
// operation and the end tag 0x03. Status 0 is successful-ok; 0x02 opens a job group and 0x04 a
// printer group.
QByteArray IppStandIn::answer(const QByteArray &body)
{
    IppRequest request;
    int status = 0;
    QByteArray groups;
    if (!parseIpp(body, &request)) {
        status = 0x0400; // client-error-bad-request
    } else if (request.operation == IPP_OP_CUPS_GET_PRINTERS) {
        // One printer group per name, so the listing yields one printer for each entry.
        for (const QString &printer : std::as_const(m_printers)) {
            groups.append(char(0x04));
            putAttribute(groups, 0x42, "printer-name", printer.toUtf8());
        }
    } else if (request.operation == IPP_OP_CUPS_GET_DEFAULT) {
        // With no default printer configured the reply is not-found.
        if (m_default.isEmpty()) {
            status = 0x0406;
        } else {
            groups.append(char(0x04));
            putAttribute(groups, 0x42, "printer-name", m_default.toUtf8());
        }
    } else if (request.operation == IPP_OP_CREATE_JOB) {
        const QString printer = printerOf(request);
        if (!m_printers.contains(printer)) {
            status = 0x0406; // client-error-not-found
        } else {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Ids start at 1 and equal the job's position in m_jobs plus one, which Send-Document
            // relies on; format and data stay empty until its document arrives.
            const int id = m_nextJob++;
            m_jobs.append({printer,
                           QString::fromUtf8(request.attributes.value(QStringLiteral("job-name"))),
                           {},
                           {}});
            groups.append(char(0x02));
            putAttribute(groups, 0x21, "job-id", integer(id));
            putAttribute(groups, 0x23, "job-state", integer(3));
        }
    } else if (request.operation == IPP_OP_SEND_DOCUMENT) {
        const QByteArray idBytes = request.attributes.value(QStringLiteral("job-id"));
        // job-id is read big-endian from its 4-byte value; any other size gives 0, which is
        // refused below.
        const int id = idBytes.size() == 4 ? int(read16(idBytes, 0)) << 16 | read16(idBytes, 2) : 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        // With refuseDocuments set, the job created earlier stays recorded without data while its
        // document fails.
        if (m_refuseDocuments || id < 1 || id > m_jobs.size()) {
            status = 0x0500;
        } else {
            Job &job = m_jobs[id - 1];
            job.format
                = QString::fromUtf8(request.attributes.value(QStringLiteral("document-format")));
            job.data = request.data;
        }
    } else if (request.operation == IPP_OP_GET_PRINTER_ATTRIBUTES
               && m_printers.contains(printerOf(request))) {
        // Reached only for a configured printer; Get-Printer-Attributes for any other printer
        // falls through to operation-not-supported.
        const QString printer = printerOf(request);
        groups.append(char(0x04));
        putAttribute(groups, 0x42, "printer-name", printer.toUtf8());
        putAttribute(
            groups, 0x45, "printer-uri-supported",
            QStringLiteral("ipp://127.0.0.1:%1/printers/%2").arg(m_port).arg(printer).toUtf8());
        putAttribute(groups, 0x23, "printer-state", integer(3));
        putAttribute(groups, 0x22, "printer-is-accepting-jobs", QByteArray(1, '\x01'));
    } else if (request.operation == IPP_OP_CANCEL_JOB) {
        // A cancel is only counted; the job stays in m_jobs and the reply carries no groups.
        ++m_cancelled;
    } else {
        status = 0x0501; // server-error-operation-not-supported
    }
    // The version is empty only when the body was under 9 bytes.
    QByteArray response = request.version.isEmpty() ? QByteArray("\x02\x00", 2) : request.version;
    put16(response, status);
    response += request.requestId.isEmpty() ? integer(1) : request.requestId;
    response.append(char(0x01));
    putAttribute(response, 0x47, "attributes-charset", "utf-8");
    putAttribute(response, 0x48, "attributes-natural-language", "en");
    response += groups;
    response.append(char(0x03));
    return response;
}
