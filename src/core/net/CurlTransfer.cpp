/*
 * Runs one libcurl transfer on an easy handle driven through a multi handle, so the loop can call
 * a progress callback between polls of at most 50 ms and let the caller stop the transfer.
 * CurlHandle owns both handles. CurlTransfer borrows them for one transfer: it sets the options,
 * and the caller then picks a sink or source (collectBody, writeTo or readFrom) before calling
 * perform. perform turns the CURLcode, together with flags set by the callbacks, into a NetFailure
 * and a user message with the password scrubbed out. The destructor resets the easy handle so the
 * next transfer starts from default options.
 */
#include "core/net/CurlTransfer.h"

#include <QIODevice>
#include <QLoggingCategory>
#include <QStringList>

#include <mutex>

Q_LOGGING_CATEGORY(lcNet, "derevozira.net", QtInfoMsg)

namespace {

void initializeCurl()
{
    // curl_global_init runs once per process, however many handles are created.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The environment's own exceptions plus every loopback name.
QByteArray noProxyList()
{
    QStringList hosts{QStringLiteral("localhost"), QStringLiteral("127.0.0.1"),
                      QStringLiteral("::1")};
    for (const char *name : {"no_proxy", "NO_PROXY"}) {
        const QString value = qEnvironmentVariable(name).trimmed();
        if (!value.isEmpty())
            hosts.prepend(value);
    }
    return hosts.join(QLatin1Char(',')).toUtf8();
}

NetFailure failureOf(CURLcode code)
{
    // Codes not listed become Other; CURLE_WRITE_ERROR is among them and is refined later in
    // perform.
    switch (code) {
    case CURLE_OK:
        return NetFailure::None;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_FTP_ACCEPT_FAILED:
    case CURLE_FTP_CANT_GET_HOST:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return NetFailure::Connect;
    case CURLE_LOGIN_DENIED:
        return NetFailure::Login;
    case CURLE_OPERATION_TIMEDOUT:
        return NetFailure::Timeout;
    case CURLE_REMOTE_FILE_NOT_FOUND:
        return NetFailure::NotFound;
    case CURLE_ABORTED_BY_CALLBACK:
        return NetFailure::Aborted;
    case CURLE_READ_ERROR:
        return NetFailure::Local;
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return NetFailure::BadInput;
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_TOO_MANY_REDIRECTS:
        return NetFailure::Status;
    default:
        return NetFailure::Other;
    }
}

QString messageOf(NetFailure failure, const QString &detail, const QString &url)
{
    // NotFound and BadInput show the URL rather than libcurl's detail; Other and any unlisted case
    // fall through to the generic text with the detail.
    switch (failure) {
    case NetFailure::None:
        return {};
    case NetFailure::Connect:
        return QStringLiteral("Sunucuya bağlanılamadı: ") + detail;
    case NetFailure::Login:
        return QStringLiteral("Sunucu kullanıcı adını veya şifreyi kabul etmedi.");
    case NetFailure::Timeout:
        return QStringLiteral("Sunucu zamanında yanıt vermedi: ") + detail;
    case NetFailure::NotFound:
        return QStringLiteral("Sunucuda böyle bir dosya yok: ") + url;
    case NetFailure::Status:
        return QStringLiteral("Sunucu isteği reddetti: ") + detail;
    case NetFailure::Aborted:
        return QStringLiteral("Aktarım durduruldu.");
    case NetFailure::TooLarge:
        return QStringLiteral("Sunucunun yanıtı çok büyük.");
    case NetFailure::Local:
        return QStringLiteral("Yerel dosya okunamadı veya yazılamadı.");
    case NetFailure::BadInput:
        return QStringLiteral("Geçersiz adres: ") + url;
    case NetFailure::Other:
        break;
    }
    return QStringLiteral("Aktarım başarısız: ") + detail;
}

} // namespace

CurlHandle::CurlHandle()
{
    initializeCurl();
    m_curl = curl_easy_init();
    m_multi = curl_multi_init();
}

CurlHandle::~CurlHandle()
{
    curl_multi_cleanup(m_multi);
    curl_easy_cleanup(m_curl);
}

QUrl WithoutUserInfo(const QUrl &url, NetCredentials *credentials)
{
    // Credentials are taken from the URL's user info only when none were given; the returned URL
    // always has its user info removed.
    if (credentials && credentials->isEmpty() && !url.userInfo().isEmpty()) {
        credentials->user = url.userName();
        credentials->password = url.password();
    }
    return url.adjusted(QUrl::RemoveUserInfo);
}

bool HasControlCharacters(const QString &text)
{
    for (const QChar c : text) {
        // Only CR, LF and NUL count here.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0))
            return true;
    }
    return false;
}

CurlTransfer::CurlTransfer(const CurlHandle &handle, const QUrl &url, const NetOptions &options)
    : m_curl(handle.get())
    , m_multi(handle.multi())
    , m_options(options)
{
    // The URL is stripped first so that credentials found in it are already in m_options when the
    // user and password bytes are taken.
    m_url = WithoutUserInfo(url, &m_options.credentials);
    m_urlBytes = m_url.toEncoded();
    m_user = m_options.credentials.user.toUtf8();
    m_password = m_options.credentials.password.toUtf8();
    m_noProxy = noProxyList();
    // With no callback given, KeepWindowsPainted is used, because run() calls the progress
    // callback unconditionally.
    if (!m_options.progress)
        m_options.progress = KeepWindowsPainted;

    curl_easy_setopt(m_curl, CURLOPT_URL, m_urlBytes.constData());
    curl_easy_setopt(m_curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(m_curl, CURLOPT_ERRORBUFFER, m_errorBuffer);
    curl_easy_setopt(m_curl, CURLOPT_NOPROXY, m_noProxy.constData());
    curl_easy_setopt(m_curl, CURLOPT_CONNECTTIMEOUT, long(m_options.connectTimeoutSeconds));
    curl_easy_setopt(m_curl, CURLOPT_TIMEOUT, long(m_options.totalTimeoutSeconds));
    // With an idle limit, less than 1 byte/s for that many seconds ends the transfer as a
    // time-out, which maps to NetFailure::Timeout.
    if (m_options.idleTimeoutSeconds > 0) {
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(m_curl, CURLOPT_LOW_SPEED_TIME, long(m_options.idleTimeoutSeconds));
    }
    // User and password are set only when credentials exist.
    if (!m_options.credentials.isEmpty()) {
        curl_easy_setopt(m_curl, CURLOPT_USERNAME, m_user.constData());
        curl_easy_setopt(m_curl, CURLOPT_PASSWORD, m_password.constData());
    }
}

CurlTransfer::~CurlTransfer()
{
    // Open connections stay in the multi handle for the next transfer.
    curl_easy_reset(m_curl);
}

void CurlTransfer::collectBody(QByteArray *body)
{
    m_body = body;
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::writeToMemory);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
}

void CurlTransfer::writeTo(QIODevice *device)
{
    m_device = device;
    curl_easy_setopt(m_curl, CURLOPT_WRITEFUNCTION, &CurlTransfer::writeToDevice);
    curl_easy_setopt(m_curl, CURLOPT_WRITEDATA, this);
}

void CurlTransfer::readFrom(QIODevice *device, qint64 size)
{
    m_device = device;
    curl_easy_setopt(m_curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(m_curl, CURLOPT_READFUNCTION, &CurlTransfer::readFromDevice);
    curl_easy_setopt(m_curl, CURLOPT_READDATA, this);
    curl_easy_setopt(m_curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(size));
}

size_t CurlTransfer::writeToMemory(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<CurlTransfer *>(self);
    const size_t bytes = size * count;
    // The limit is checked before appending, e.g. maxBytes 1000, body 900 and a chunk of 200 gives
    // 1100, so the transfer stops. Returning 0 makes libcurl fail with CURLE_WRITE_ERROR, which
    // perform reports as TooLarge.
    if (t->m_body->size() + qint64(bytes) > t->m_options.maxBytes) {
        t->m_tooLarge = true;
        return 0;
    }
    t->m_body->append(data, qsizetype(bytes));
    return bytes;
}

size_t CurlTransfer::writeToDevice(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<CurlTransfer *>(self);
    const size_t bytes = size * count;
    // A short write on the device stops the transfer and is later reported as a local failure.
    if (t->m_device->write(data, qint64(bytes)) != qint64(bytes)) {
        t->m_localError = true;
        return 0;
    }
    return bytes;
}

size_t CurlTransfer::readFromDevice(char *data, size_t size, size_t count, void *self)
{
    auto *t = static_cast<CurlTransfer *>(self);
    const qint64 read = t->m_device->read(data, qint64(size * count));
    // A read error aborts the upload; a read of 0 bytes ends it normally.
    if (read < 0) {
        t->m_localError = true;
        return CURL_READFUNC_ABORT;
    }
    return size_t(read);
}

CURLcode CurlTransfer::run()
{
    // A handle that cannot be added is reported as CURLE_FAILED_INIT.
    if (curl_multi_add_handle(m_multi, m_curl) != CURLM_OK)
        return CURLE_FAILED_INIT;
    CURLcode code = CURLE_OK;
    bool done = false;
    while (!done) {
        int running = 0;
        if (curl_multi_perform(m_multi, &running) != CURLM_OK) {
            code = CURLE_FAILED_INIT;
            break;
        }
        int queued = 0;
        // All queued messages are drained; only this handle's DONE message ends the loop and
        // supplies the result.
        while (CURLMsg *message = curl_multi_info_read(m_multi, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == m_curl) {
                code = message->data.result;
                done = true;
            }
        }
        if (done)
            break;
        curl_off_t down = 0, downTotal = 0, up = 0, upTotal = 0;
        curl_easy_getinfo(m_curl, CURLINFO_SIZE_DOWNLOAD_T, &down);
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &downTotal);
        curl_easy_getinfo(m_curl, CURLINFO_SIZE_UPLOAD_T, &up);
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_LENGTH_UPLOAD_T, &upTotal);
        // Unknown totals come back as -1 and are clamped to 0, so the callback receives bytes done
        // in both directions and the sum of the known totals; returning false stops the transfer.
        if (!m_options.progress(qint64(down + up), qint64(qMax<curl_off_t>(downTotal, 0)
                                                          + qMax<curl_off_t>(upTotal, 0)))) {
            m_aborted = true;
            code = CURLE_ABORTED_BY_CALLBACK;
            break;
        }
        curl_multi_poll(m_multi, nullptr, 0, 50, nullptr);
    }
    // The handle is removed on every path, so it can be added again for the next transfer.
    curl_multi_remove_handle(m_multi, m_curl);
    return code;
}

QString CurlTransfer::scrubbed(const QString &text) const
{
    QString safe = text;
    // A password of one character would make every such letter a star; those are too weak to
    // be found in a message anyway.
    if (m_options.credentials.password.size() > 1)
        safe.replace(m_options.credentials.password, QStringLiteral("***"));
    return safe;
}

NetResult CurlTransfer::perform()
{
    NetResult result;
    result.url = RedactedUrl(m_url);
    // The error buffer is cleared so text left from an earlier transfer on the same handle is not
    // reported.
    m_errorBuffer[0] = '\0';
    const CURLcode code = run();
    long status = 0;
    // The status is read even after a failure; it stays 0 when no response arrived.
    curl_easy_getinfo(m_curl, CURLINFO_RESPONSE_CODE, &status);
    result.status = int(status);
    if (char *type = nullptr;
        curl_easy_getinfo(m_curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type)
        result.contentType = QString::fromLatin1(type);

    NetFailure failure = failureOf(code);
    // These three codes can come from the callbacks as well as from libcurl itself, so the flags
    // decide, in this order: TooLarge, then Local, then Aborted, and Other when no flag was set.
    if (code == CURLE_WRITE_ERROR || code == CURLE_ABORTED_BY_CALLBACK
        || code == CURLE_READ_ERROR) {
        if (m_tooLarge)
            failure = NetFailure::TooLarge;
        else if (m_localError)
            failure = NetFailure::Local;
        else if (m_aborted)
            failure = NetFailure::Aborted;
        else
            failure = NetFailure::Other;
    }
    result.ok = failure == NetFailure::None;
    result.failure = failure;
    if (!result.ok) {
        // libcurl's own error text is preferred to the generic text for the code, and either has
        // the password removed before it is shown or logged.
        const QString detail
            = scrubbed(m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer)
                                        : QString::fromUtf8(curl_easy_strerror(code)));
        result.error = messageOf(failure, detail, result.url);
        qCInfo(lcNet).noquote() << "failed:" << result.url << "-" << detail;
    } else {
        qCDebug(lcNet).noquote() << "done:" << result.url << "status" << result.status;
    }
    return result;
}
