/*
 * Tests HttpGet and HttpSend against a LocalHttpServer on loopback and check each NetResult field:
 * ok, status, failure kind, body, contentType, error text and url. Each test registers canned
 * responses with serve(), makes requests, and then reads back what the server received through
 * requests(). Two scoped helpers set process-wide state and undo it on destruction. LogCapture
 * collects log text so the tests can search it for leaked passwords. ScopedEnv points proxy
 * variables at a dead port. The cases cover statuses, redirects, time-outs, credentials, proxies,
 * re-entrant waits, aborting, refused input, request bodies and charset decoding.
 */
#include "core/Codepage.h"
#include "core/net/HttpClient.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QStringList>
#include <QTimer>

namespace {

// Every message Qt logs while it lives.
class LogCapture
{
public:
    LogCapture()
    {
        // The lines are static because qInstallMessageHandler takes a plain function pointer, so
        // only a captureless lambda can be passed, and it can reach no member. Clearing here drops
        // text left by an earlier capture, so two LogCapture objects alive at once would share and
        // wipe one list.
        s_lines.clear();
        // The handler that was in place is kept so the destructor can put it back; otherwise later
        // tests would keep writing into this list.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &,
                                               const QString &text) { s_lines.append(text); });
        // Debug output of this category is off unless enabled, and the credentials test needs the
        // transfer log lines to reach the handler.
        QLoggingCategory::setFilterRules(QStringLiteral("derevozira.net.debug=true"));
    }
    ~LogCapture()
    {
        // The filter rules are replaced before the old handler returns, so the debug category set
        // in the constructor does not stay on for later tests.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(m_previous);
    }
    QString all() const { return s_lines.join(QLatin1Char('\n')); }

private:
    // An inline static member is defined inside the class (C++17), which is what lets the
    // captureless lambda append to it.
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// Sets one environment variable for a scope and restores the earlier state exactly: the old value
// if the variable was set, or removal if it was not.
class ScopedEnv
{
public:
    // The old state is read in the initializer list, before qputenv in the body overwrites it.
    ScopedEnv(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *m_name;
    // Separate from m_old so that a variable that was set to an empty value is restored rather
    // than removed.
    bool m_had;
    QByteArray m_old;
};

} // namespace

// A 200 response keeps its Content-Type verbatim, and the body's non-ASCII UTF-8 text survives
// decoding by that charset.
TEST(HttpClient, GetReadsThePageWithItsType)
{
    LocalHttpServer server;
    server.serve("/kurlar/today.html", {200, "text/html; charset=utf-8", "<p>Türk lirası</p>"});
    const NetResult result = HttpGet(QUrl(server.url(QStringLiteral("/kurlar/today.html"))));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.failure, NetFailure::None);
    EXPECT_EQ(result.contentType, QStringLiteral("text/html; charset=utf-8"));
    EXPECT_EQ(DecodeWebText(result.body, result.contentType), QStringLiteral("<p>Türk lirası</p>"));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().first().method, QByteArray("GET"));
}

// 404 and 410 map to NotFound, other statuses from 400 up map to Status, and 200 and 302 (here
// with no Location) count as success. In every case the body is kept, and a failure's error text
// names the status number.
TEST(HttpClient, StatusesFromFourHundredOnAreFailuresThatKeepTheirBody)
{
    LocalHttpServer server;
    const struct
    {
        int status;
        NetFailure failure;
    } cases[]
        = {{404, NetFailure::NotFound}, {410, NetFailure::NotFound}, {401, NetFailure::Status},
           {500, NetFailure::Status},   {200, NetFailure::None},     {302, NetFailure::None}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        // Each status gets its own path so its response does not replace another case's response.
        const QByteArray path = "/s" + QByteArray::number(c.status);
        server.serve(path, {c.status, "text/plain", "govde " + QByteArray::number(c.status)});
        const NetResult result = HttpGet(QUrl(server.url(QString::fromLatin1(path))));
        EXPECT_EQ(result.ok, c.failure == NetFailure::None);
        EXPECT_EQ(result.failure, c.failure);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.body, "govde " + QByteArray::number(c.status));
        if (!result.ok) {
            EXPECT_TRUE(result.error.contains(QString::number(c.status)))
                << result.error.toStdString();
        }
    }
}

// A relative Location such as "/yeni" is resolved against the server address and followed. A
// Location with the file scheme is not followed, so no local file content reaches the body.
TEST(HttpClient, RedirectsAreFollowedOnlyToWebAddresses)
{
    LocalHttpServer server;
    server.serve("/eski", {302, "text/plain", "", 0, {{"Location", "/yeni"}}});
    server.serve("/yeni", {200, "text/plain", "burada"});
    server.serve("/dosya", {302, "text/plain", "", 0, {{"Location", "file:///etc/passwd"}}});
    const NetResult moved = HttpGet(QUrl(server.url(QStringLiteral("/eski"))));
    ASSERT_TRUE(moved.ok) << moved.error.toStdString();
    EXPECT_EQ(moved.body, "burada");
    const NetResult local = HttpGet(QUrl(server.url(QStringLiteral("/dosya"))));
    EXPECT_FALSE(local.ok);
    EXPECT_FALSE(local.body.contains("root:"));
}

// Nothing listens on the free loopback port, so the connection is refused and reported as Connect
// with the fixed connect-failure prefix.
TEST(HttpClient, UnreachableAndSlowServersFailWithinTheirTimeOut)
{
    const NetResult refused
        = HttpGet(QUrl(QStringLiteral("http://127.0.0.1:%1/a").arg(FreeLoopbackPort())));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.failure, NetFailure::Connect);
    EXPECT_TRUE(refused.error.startsWith(QStringLiteral("Sunucuya bağlanılamadı")))
        << refused.error.toStdString();

    LocalHttpServer server;
    // The response is held back well past the one-second total time-out. The 3500 ms bound shows
    // that HttpGet gave up on time rather than waiting for the reply.
    server.serve("/yavas", {200, "text/plain", "geç", 4000});
    NetOptions options;
    options.totalTimeoutSeconds = 1;
    QElapsedTimer clock;
    clock.start();
    const NetResult slow = HttpGet(QUrl(server.url(QStringLiteral("/yavas"))), options);
    EXPECT_FALSE(slow.ok);
    EXPECT_EQ(slow.failure, NetFailure::Timeout);
    EXPECT_LT(clock.elapsed(), 3500);
}

// Credentials passed in options and credentials written into the address both become the same
// Basic header. The user name and password must not appear in the request target, the result url,
// the error text or the log.
TEST(HttpClient, CredentialsTravelAsOptionsAndAreNeverShownOrLogged)
{
    const QString password = QStringLiteral("Gizli-Sifre.42");
    LocalHttpServer server;
    server.serve("/korumali", {200, "text/plain", "tamam"});
    LogCapture log;

    NetOptions options;
    options.credentials = {QStringLiteral("kurcu"), password};
    const NetResult given = HttpGet(QUrl(server.url(QStringLiteral("/korumali"))), options);
    ASSERT_TRUE(given.ok) << given.error.toStdString();

    // Credentials written into an address are taken out of it as well.
    QUrl withUser(server.url(QStringLiteral("/korumali?anahtar=") + password));
    withUser.setUserName(QStringLiteral("kurcu"));
    withUser.setPassword(password);
    const NetResult inUrl = HttpGet(withUser);
    ASSERT_TRUE(inUrl.ok) << inUrl.error.toStdString();

    const QList<LocalHttpServer::Request> requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    // Basic authentication sends "Basic " followed by the base64 of "user:password".
    const QByteArray basic = "Basic " + QByteArray("kurcu:" + password.toUtf8()).toBase64();
    for (const LocalHttpServer::Request &request : requests)
        EXPECT_EQ(request.headers.value("authorization"), basic);
    EXPECT_FALSE(requests.first().target.contains("kurcu"));

    // RemovePath keeps the user info and the query, which also holds the password, so a request to
    // a path the server does not serve must still not leak them.
    const NetResult missing = HttpGet(withUser.adjusted(QUrl::RemovePath), options);
    // A refused connection whose address carries the credentials checks that connect-error text
    // does not echo the address as written.
    const NetResult refused = HttpGet(QUrl(
        QStringLiteral("http://kurcu:%1@127.0.0.1:%2/").arg(password).arg(FreeLoopbackPort())));
    for (const NetResult *r : {&given, &inUrl, &missing, &refused}) {
        EXPECT_FALSE(r->url.contains(password)) << r->url.toStdString();
        EXPECT_FALSE(r->error.contains(password)) << r->error.toStdString();
        EXPECT_FALSE(r->url.contains(QStringLiteral("kurcu"))) << r->url.toStdString();
    }
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(log.all().contains(password)) << log.all().toStdString();
    // Checking that the host is logged proves logging took place, so the previous check for a
    // missing password is not empty.
    EXPECT_TRUE(log.all().contains(QStringLiteral("127.0.0.1"))) << "transfers are logged";
}

// All proxy variables point at a dead loopback port, so any request sent through a proxy would
// fail. NO_PROXY names only an unrelated host, so success shows that loopback bypasses the proxy
// by the client's own rule.
TEST(HttpClient, LoopbackAddressesNeverGoThroughAProxy)
{
    LocalHttpServer server;
    server.serve("/yerel", {200, "text/plain", "dogrudan"});
    const QByteArray deadProxy
        = QStringLiteral("http://127.0.0.1:%1").arg(FreeLoopbackPort()).toLatin1();
    // These objects are destroyed in reverse order at the end of the test, which restores the
    // environment for later tests.
    ScopedEnv http("http_proxy", deadProxy);
    ScopedEnv upper("HTTP_PROXY", deadProxy);
    ScopedEnv all("ALL_PROXY", deadProxy);
    ScopedEnv none("NO_PROXY", "ornek.local");
    const NetResult result = HttpGet(QUrl(server.url(QStringLiteral("/yerel"))));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.body, "dogrudan");
}

// While HttpGet waits, it must keep the event loop running. The 20 ms timer fires during the
// delayed reply and makes a nested HttpGet, and both the nested and the outer request must
// succeed.
TEST(HttpClient, TheWindowStaysPaintedAndTheProgressCanStop)
{
    LocalHttpServer server;
    server.serve("/yavas", {200, "text/plain", "sonunda", 400});
    server.serve("/ic", {200, "text/plain", "ic sayfa"});

    // Timers run while a transfer waits; one of them even starts its own transfer.
    bool timerRan = false;
    NetResult nested;
    QTimer::singleShot(20, [&] {
        timerRan = true;
        nested = HttpGet(QUrl(server.url(QStringLiteral("/ic"))));
    });
    const NetResult outer = HttpGet(QUrl(server.url(QStringLiteral("/yavas"))));
    EXPECT_TRUE(outer.ok) << outer.error.toStdString();
    EXPECT_TRUE(timerRan);
    EXPECT_TRUE(nested.ok) << nested.error.toStdString();
    EXPECT_EQ(nested.body, "ic sayfa");

    int calls = 0;
    NetOptions stop;
    // The callback returns true on calls 1 and 2 (1<3, 2<3) and false on call 3 (3<3). That third
    // call aborts the transfer, and calls stays at 3, so no callback follows the refusal.
    stop.progress = [&calls](qint64, qint64) { return ++calls < 3; };
    const NetResult stopped = HttpGet(QUrl(server.url(QStringLiteral("/yavas"))), stop);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.failure, NetFailure::Aborted);
    EXPECT_EQ(calls, 3);
}

// Of these requests, only the oversized one reaches the server; it fails as TooLarge because its
// 5000-byte body exceeds maxBytes of 1000. The others are refused as BadInput before any
// connection is made.
TEST(HttpClient, RequestsItWillNotSendAreRefusedBeforeConnecting)
{
    LocalHttpServer server;
    server.serve("/buyuk", {200, "text/plain", QByteArray(5000, 'x')});
    NetOptions small;
    small.maxBytes = 1000;
    EXPECT_EQ(HttpGet(QUrl(server.url(QStringLiteral("/buyuk"))), small).failure,
              NetFailure::TooLarge);

    HttpRequest injected;
    injected.url = QUrl(server.url(QStringLiteral("/a")));
    // A CR LF inside a header value would start a new header line in the request.
    injected.headers = {{"X-Deneme", "a\r\nX-Sahte: 1"}};
    HttpRequest badMethod;
    badMethod.url = injected.url;
    // A method containing a space, a path and CR LF would rewrite the request line.
    badMethod.method = "GET /x HTTP/1.1\r\n";
    for (const HttpRequest &request : {injected, badMethod})
        EXPECT_EQ(HttpSend(request).failure, NetFailure::BadInput);
    EXPECT_EQ(HttpGet(QUrl(QStringLiteral("ftp://127.0.0.1/a"))).failure, NetFailure::BadInput);
    EXPECT_EQ(HttpGet(QUrl(QStringLiteral("file:///etc/passwd"))).failure, NetFailure::BadInput);
    // The single recorded request is /buyuk; none of the BadInput requests reached the server.
    EXPECT_EQ(server.requests().size(), 1);
}

// A body and its content type are sent even though the request's method was left unset and goes
// out as GET.
TEST(HttpClient, ABodyGoesWithAnyMethod)
{
    LocalHttpServer server;
    server.serve("/sms", {200, "text/xml", "<sonuc>00</sonuc>"});
    HttpRequest request;
    request.url = QUrl(server.url(QStringLiteral("/sms")));
    request.body = "<mesaj>Merhaba</mesaj>";
    request.contentType = "text/xml; charset=utf-8";
    const NetResult result = HttpSend(request);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const LocalHttpServer::Request sent = server.requests().first();
    EXPECT_EQ(sent.method, QByteArray("GET"));
    EXPECT_EQ(sent.body, request.body);
    EXPECT_EQ(sent.headers.value("content-type"), request.contentType);
}

// DecodeWebText takes the charset from the Content-Type parameter, whether quoted or in any letter
// case, and otherwise from a meta tag in the body. It also decodes when neither names one. The
// ISO-8859-9 label decodes these CP1254 bytes to the same text.
TEST(HttpClient, PagesAreDecodedByTheirCharset)
{
    const QString turkish = QStringLiteral("İSVİÇRE FRANGI ğüşöç");
    // The single-byte form of the same text feeds the cases that are not UTF-8.
    const QByteArray cp1254 = EncodeCodepage(turkish, "CP1254");
    const struct
    {
        QByteArray body;
        QString contentType;
    } cases[] = {
        {turkish.toUtf8(), QStringLiteral("text/html; charset=UTF-8")},
        {cp1254, QStringLiteral("text/html; charset=windows-1254")},
        {cp1254, QStringLiteral("text/html; charset=\"ISO-8859-9\"")},
        {turkish.toUtf8(), QStringLiteral("text/html")},
        {cp1254, QString()},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1254\">" + cp1254,
         QStringLiteral("text/html")},
        {"<meta charset=\"utf-8\">" + turkish.toUtf8(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contentType.toStdString());
        // endsWith is used because the meta cases keep their tag in front of the decoded text.
        EXPECT_TRUE(DecodeWebText(c.body, c.contentType).endsWith(turkish));
    }
}
