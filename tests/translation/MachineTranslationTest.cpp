/*
 * Tests the machine-translation helpers without a database. MachineTranslationUrl builds the
 * request address, ParseMachineTranslation reads the JSON answer, and MachineTranslate joins the
 * two over HTTP. A LocalHttpServer answers the translate path, so the test can check both the
 * request it receives and the text parsed from its reply.
 */
#include "translation/MachineTranslation.h"
#include "support/LocalHttpServer.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

TEST(MachineTranslation, TheQueryIsEncodedAsUtf8WithEveryDelimiterEscaped)
{
    const QUrl url = MachineTranslationUrl(QStringLiteral("http://127.0.0.1:8080/ceviri/"),
                                           QStringLiteral("Çay & kahve + şeker=1%"),
                                           QStringLiteral("tr"), QStringLiteral("en"));
    ASSERT_TRUE(url.isValid());
    // The service path is appended to the base path, keeping the /ceviri prefix with a single
    // slash between them.
    EXPECT_EQ(url.path(), QStringLiteral("/ceviri/ajax/services/language/translate"));
    // The text's UTF-8 bytes are percent-encoded. The characters &, +, = and % are escaped so they
    // cannot split or alter the query, and the pair separator | becomes %7C.
    EXPECT_EQ(url.query(QUrl::FullyEncoded),
              QStringLiteral("v=1.0&q=%C3%87ay%20%26%20kahve%20%2B%20%C5%9Feker%3D1%25"
                             "&langpair=tr%7Cen"));
    // Decoding the q item gives back the exact source text.
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
              QStringLiteral("Çay & kahve + şeker=1%"));
}

TEST(MachineTranslation, OnlyWebAddressesAreAsked)
{
    // An empty string, non-web schemes, an address with no scheme and a scheme with no host all
    // give an invalid URL.
    for (const char *address : {"", "ftp://host/x", "file:///etc", "127.0.0.1:80", "http://"})
        EXPECT_FALSE(MachineTranslationUrl(QString::fromLatin1(address), QStringLiteral("a"),
                                           QStringLiteral("tr"), QStringLiteral("en"))
                         .isValid())
            << address;
}

TEST(MachineTranslation, AnswersAreReadAsJsonWithTheirEscapes)
{
    const struct
    {
        const char *answer;
        const char *text; // nullptr: no translation
    } cases[] = {
        {R"({"responseData": {"translatedText":"Save"}, "responseDetails": null, "responseStatus": 200})",
         "Save"},
        {R"({"responseData":{"translatedText":"Caf\u00e9 \u0026 \u00e7ay \"x\""},"responseStatus":200})",
         "Café & çay \"x\""},
        {R"({"responseData":{"translatedText":"Tom &amp; Jerry &lt;b&gt; &#39;a&#39; &quot;q&#34; &amp;lt;"}})",
         "Tom & Jerry <b> 'a' \"q\" &lt;"},
        {R"({"responseData":{"translatedText":"x"},"responseStatus":403})", nullptr},
        {R"({"responseData":{"translatedText":"  "}})", nullptr},
        {R"({"responseData":null,"responseDetails":"invalid","responseStatus":400})", nullptr},
        {"<html>not json</html>", nullptr},
    };
    // Cases marked with nullptr must give no value: a status other than 200, whitespace-only text,
    // null responseData, or a body that is not JSON.
    for (const auto &c : cases) {
        // JSON escapes are decoded first, then HTML entities once, so &amp;lt; ends as &lt; rather
        // than <.
        const std::optional<QString> text = ParseMachineTranslation(QByteArray(c.answer));
        if (!c.text)
            EXPECT_FALSE(text.has_value()) << c.answer;
        else
            EXPECT_EQ(text.value_or(QStringLiteral("<none>")), QString::fromUtf8(c.text))
                << c.answer;
    }
}

TEST(MachineTranslation, TheServiceIsCalledWithItsAnswerOrFailureTold)
{
    LocalHttpServer server;
    server.serve(
        "/ajax/services/language/translate",
        {200, "application/json",
         R"({"responseData":{"translatedText":"Record \u0026 history"},"responseStatus":200})"});
    const MachineTranslationResult ok
        = MachineTranslate(server.url({}), QStringLiteral("Kayıt Geçmişi"), QStringLiteral("tr"),
                           QStringLiteral("en"));
    ASSERT_TRUE(ok.ok) << ok.error.toStdString();
    EXPECT_EQ(ok.text, QStringLiteral("Record & history"));
    ASSERT_EQ(server.requests().size(), 1);
    // The target shows v=1.0, the text in UTF-8 percent form and langpair tr|en.
    EXPECT_EQ(server.requests().first().target,
              "/ajax/services/language/translate?v=1.0&q=Kay%C4%B1t%20Ge%C3%A7mi%C5%9Fi"
              "&langpair=tr%7Cen");

    // An HTTP 500 answer is reported as a failure with an error text.
    LocalHttpServer failing;
    failing.serve("/ajax/services/language/translate", {500, "text/plain", "down"});
    const MachineTranslationResult refused = MachineTranslate(
        failing.url({}), QStringLiteral("Kayıt"), QStringLiteral("tr"), QStringLiteral("en"));
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.error.isEmpty());

    // Uses a loopback port taken from FreeLoopbackPort with no server started on it, so the call
    // must fail with an error.
    const MachineTranslationResult unreachable
        = MachineTranslate(QStringLiteral("http://127.0.0.1:%1").arg(FreeLoopbackPort()),
                           QStringLiteral("Kayıt"), QStringLiteral("tr"), QStringLiteral("en"));
    EXPECT_FALSE(unreachable.ok);
    EXPECT_FALSE(unreachable.error.isEmpty());
}
