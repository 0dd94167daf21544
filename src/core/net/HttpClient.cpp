/*
 * Sends HTTP and HTTPS requests through libcurl and turns web page bytes into text. HttpSend
 * checks the request and builds a fresh CurlHandle and CurlTransfer for each call. It adds the
 * HTTP-only options, the method and the header lines, collects the whole body in memory, and turns
 * statuses of 400 and up into failures. HttpGet is HttpSend with a default request. DecodeWebText
 * picks a code page from the Content-Type charset or, failing that, from a meta tag near the start
 * of the page.
 */
#include "core/net/HttpClient.h"

#include "core/Codepage.h"
#include "core/net/CurlTransfer.h"

#include <QRegularExpression>

namespace {

// Only letters, digits, "-" and "_" pass: "X-Api_Key" passes, while "" and "X Key" fail.
bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z') && !(c >= '0' && c <= '9')
            && c != '-' && c != '_')
            return false;
    }
    return true;
}

bool safeHeaders(const HttpRequest &request)
{
    // fromLatin1 maps each byte to one character, so a CR byte is still found; header names must
    // be tokens and values may hold no CR, LF or NUL, so no header can add lines of its own.
    if (HasControlCharacters(QString::fromLatin1(request.contentType)))
        return false;
    for (const auto &[name, value] : request.headers) {
        if (!isToken(name) || HasControlCharacters(QString::fromLatin1(value)))
            return false;
    }
    return true;
}

NetResult badInput(const QUrl &url)
{
    NetResult result;
    result.failure = NetFailure::BadInput;
    // The address is redacted before it goes into the message.
    result.url = RedactedUrl(url);
    result.error = QStringLiteral("Geçersiz adres veya istek: ") + result.url;
    return result;
}

QString charsetName(const QString &text)
{
    // Trace: "text/html; charset=\"ISO-8859-9\"" gives "iso-8859-9"; the quote is skipped and the
    // name lower-cased.
    static const QRegularExpression pattern(
        QStringLiteral(R"(charset\s*=\s*["']?([A-Za-z0-9_.:\-]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

} // namespace

NetResult HttpGet(const QUrl &url, const NetOptions &options)
{
    HttpRequest request;
    request.url = url;
    return HttpSend(request, options);
}

NetResult HttpSend(const HttpRequest &request, const NetOptions &options)
{
    const QString scheme = request.url.scheme().toLower();
    if (!request.url.isValid() || request.url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || !isToken(request.method) || !safeHeaders(request))
        return badInput(request.url);

    CurlHandle handle;
    CURL *curl = handle.get();
    CurlTransfer transfer(handle, request.url, options);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects may also only lead to http or https, and the limit of five makes a sixth redirect
    // fail the transfer.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    // An empty string lets libcurl offer every encoding it supports and decode the body itself.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "DerevOzira");

    // Upper-casing lets "get" or "Post" compare equal to the names below.
    const QByteArray method = request.method.toUpper();
    if (!request.body.isEmpty()) {
        // POSTFIELDS does not copy the body, which stays valid because the request outlives
        // perform. A body makes libcurl send POST; any other method keeps the body and only
        // replaces the verb, e.g. PUT.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        if (method != "POST")
            curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    } else if (method == "HEAD") {
        // HEAD goes through NOBODY so that libcurl does not wait for a body.
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method.constData());
    }

    QList<QByteArray> lines;
    if (!request.contentType.isEmpty())
        lines.append("Content-Type: " + request.contentType);
    for (const auto &[name, value] : request.headers)
        lines.append(name + ": " + value);
    curl_slist *headers = nullptr;
    for (const QByteArray &line : lines)
        headers = curl_slist_append(headers, line.constData());
    if (headers)
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    QByteArray body;
    transfer.collectBody(&body);
    NetResult result = transfer.perform();
    // The header list must outlive perform, so it is freed only after the transfer has run.
    curl_slist_free_all(headers);
    result.body = body;
    // perform leaves the status unjudged; here 404 and 410 count as missing, and every other
    // status of 400 and up as a server error.
    if (result.ok && result.status >= 400) {
        result.ok = false;
        const bool missing = result.status == 404 || result.status == 410;
        result.failure = missing ? NetFailure::NotFound : NetFailure::Status;
        result.error = (missing ? QStringLiteral("Sayfa bulunamadı (HTTP %1): %2")
                                : QStringLiteral("Sunucu hata bildirdi (HTTP %1): %2"))
                           .arg(result.status)
                           .arg(result.url);
        qCInfo(lcNet).noquote() << "status" << result.status << result.url;
    }
    return result;
}

QString DecodeWebText(const QByteArray &body, const QString &contentType)
{
    QString charset = charsetName(contentType);
    if (charset.isEmpty()) {
        static const QRegularExpression meta(QStringLiteral(R"(<meta[^>]*charset[^>]*>)"),
                                             QRegularExpression::CaseInsensitiveOption);
        // Only the first 4096 bytes are searched, read as Latin-1, so the ASCII bytes of the tag
        // survive whatever the page's real encoding is.
        const QRegularExpressionMatch tag = meta.match(QString::fromLatin1(body.left(4096)));
        if (tag.hasMatch())
            charset = charsetName(tag.captured(0));
    }
    // Each label maps to a codepage name for DecodeCodepage; ISO-8859-1, US-ASCII and their
    // aliases are all decoded as CP1252.
    if (charset == QLatin1String("windows-1254") || charset == QLatin1String("cp1254")
        || charset == QLatin1String("x-cp1254"))
        return DecodeCodepage(body, "CP1254");
    if (charset == QLatin1String("iso-8859-9") || charset == QLatin1String("latin5"))
        return DecodeCodepage(body, "ISO-8859-9");
    if (charset == QLatin1String("iso-8859-1") || charset == QLatin1String("latin1")
        || charset == QLatin1String("windows-1252") || charset == QLatin1String("us-ascii"))
        return DecodeCodepage(body, "CP1252");
    // UTF-8 by label or by default; a page mislabelled as UTF-8 is still read as CP1254.
    return DecodeUtf8OrCp1254(body);
}
