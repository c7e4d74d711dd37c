// The updater's HTTP session on its own: redirects, certificates, stalls and bodies sent in any
// pieces, and addresses in its messages without their credentials. What the updater makes of each
// outcome is tried in tst_UpdateList and tst_UpdateInstall.
#include "core/platform/HttpClient.h"
#include "core/platform/UrlText.h"
#include "res/Strings.h"
#include "support/LoopbackServer.h"

#include <QtTest>

using namespace korvane;

namespace {

// One answer of a test server: on the plain or the TLS server, at a path.
struct Hop
{
    bool https = false;
    QByteArray path;
    LoopbackServer::Route route;
};

const QByteArray kBody = "the body";

Hop Serve(QByteArray path, QByteArray body = kBody, bool https = false)
{
    return {https, std::move(path), {200, body, body.size()}};
}

// Answers with status and, unless it is empty, a Location header.
Hop Move(QByteArray path, QByteArray location, int status = 301, bool https = false)
{
    LoopbackServer::Route route{status};
    if (!location.isEmpty())
        route.headers = "Location: " + location + "\r\n";
    return {https, std::move(path), route};
}

// Hops from /<stem>0 to /<stem><count>, which serves the body, each waiting delayMs.
QList<Hop> Chain(const QByteArray& stem, int count, int delayMs = 0)
{
    QList<Hop> hops = {Serve("/" + stem + QByteArray::number(count))};
    for (int i = 0; i < count; ++i) {
        hops << Move("/" + stem + QByteArray::number(i), "/" + stem + QByteArray::number(i + 1));
        hops.back().route.delayMs = delayMs;
    }
    return hops;
}

} // namespace

Q_DECLARE_METATYPE(QList<Hop>)

class tst_HttpClient : public QObject
{
    Q_OBJECT

private:
    QByteArray m_authorityPem;
    QByteArray m_certificatePem;
    QByteArray m_keyPem;

private slots:
    // The build's test authority and the loopback server's certificate (tests/CMakeLists.txt):
    // no system trusts it, so only a client told of it accepts the TLS server.
    void initTestCase()
    {
        const auto read = [](const char* name) {
            QFile file(QStringLiteral(KORVANE_TEST_CERTIFICATES) + name);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        m_authorityPem = read("ca.pem");
        m_certificatePem = read("server.pem");
        m_keyPem = read("server.key");
        QVERIFY(!m_authorityPem.isEmpty() && !m_certificatePem.isEmpty() && !m_keyPem.isEmpty());
    }

    // Messages name addresses from the command line, the settings and the update list; whatever
    // credentials they hold stay out of what is printed or shown.
    void credentialsNeverLeaveAnAddress_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("@ in the password") << "http://u:p@ss@host/" << "http://host/";
        QTest::newRow("brackets in the password") << "http://u:p[(x)]@host" << "http://host";
        QTest::newRow("in a sentence, twice") << "from http://a:b@h/x to (https://c:d@k?q) failed." << "from http://h/x to (https://k?q) failed.";
        QTest::newRow("@ in the path stays") << "http://host/a@b?c=d@e#f@g" << "http://host/a@b?c=d@e#f@g";
        // clang-format on
    }
    void credentialsNeverLeaveAnAddress()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(QString::fromStdString(urltext::WithoutUserInfo(text.toStdString())), shown);
    }

    // A warning of Qt's would reach korvane-cli's standard error.
    void init() { QTest::failOnWarning(QRegularExpression("QUrl")); }

    // Every address carries user information, which no reason may show. The transfer counts as
    // stalled below 1 KiB/s over 5 s, or over half a second in the rows about stalls (a shorter
    // window would take ten redirects under Wine on a busy machine for a stall).
    void redirectsCertificatesAndStalls_data()
    {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QList<Hop>>("hops");
        QTest::addColumn<bool>("trusted");      // the client knows the test authority
        QTest::addColumn<QByteArray>("reason"); // empty: the body arrives whole
        QTest::addColumn<int>("stallWindowMs");
        const auto row = [](const char* name, QByteArray start, QList<Hop> hops,
                            QByteArray reason = {}, bool trusted = true, int stallWindowMs = 5000) {
            QTest::newRow(name) << start << hops << trusted << reason << stallWindowMs;
        };
        const QByteArray slow(6000, 's');
        // clang-format off
        row("http to https", "{http}/start", {Move("/start", "{https}/list", 302), Serve("/list", kBody, true)});
        row("ten redirects", "{http}/h0", Chain("h", 10));
        row("eleven redirects", "{http}/h0", Chain("h", 11), "more than 10 redirects");
        row("redirects slower together than the stall window", "{http}/s0", Chain("s", 4, 200), "stalled below 1 KiB/s", true, 500);
        row("https to http", "{https}/start", {Move("/start", "{http}/list", 301, true), Serve("/list")}, strings::kReasonRedirectToHttp);
        row("3xx without location", "{http}/start", {Move("/start", {}, 302)}, strings::kReasonRedirectWithoutLocation);
        row("https with an untrusted certificate", "{https}/list", {Serve("/list", kBody, true)}, strings::kReasonCertificateNotTrusted, false);
        row("connection dropped", "{http}/list", {{false, "/list", {200, slow, 20}}}, strings::kReasonConnectionLost);
        row("drip", "{http}/list", {{false, "/list", {200, slow, slow.size(), true, true, 1, 100}}}, "stalled below 1 KiB/s", true, 500);
        row("slow but steady", "{http}/list", {{false, "/list", {200, slow, slow.size(), true, true, 300, 100}}}, {}, true, 500);
        // clang-format on
    }

    void redirectsCertificatesAndStalls()
    {
        QFETCH(QByteArray, start);
        QFETCH(QList<Hop>, hops);
        QFETCH(bool, trusted);
        QFETCH(QByteArray, reason);
        QFETCH(int, stallWindowMs);
        LoopbackServer plain;
        LoopbackServer tls(m_certificatePem, m_keyPem);
        const auto expand = [&](QByteArray text) {
            return text.replace("{http}", QByteArray::fromStdString(plain.Url("")))
                .replace("{https}", QByteArray::fromStdString(tls.Url("")))
                .replace("://", "://user:secret@");
        };
        QByteArray expected; // the body of the hop that answers 200
        for (Hop hop : hops) {
            hop.route.headers = expand(hop.route.headers);
            if (hop.route.status == 200)
                expected = hop.route.body;
            (hop.https ? tls : plain).SetRoute(hop.path, hop.route);
        }

        HttpClient::Options options;
        options.stall = {1024, std::chrono::milliseconds(stallWindowMs)};
        if (trusted)
            options.extraAuthoritiesPem = {m_authorityPem.toStdString()};
        HttpClient client(options);
        std::string body;
        const auto result =
            client.Get(expand(start).toStdString(), {}, [&body](std::string_view piece) {
                body += piece;
                return true;
            });
        QCOMPARE(QByteArray::fromStdString(result.reason()), reason);
        QCOMPARE(result.ok(), reason.isEmpty());
        if (reason.isEmpty())
            QCOMPARE(QByteArray::fromStdString(body), expected);
        else
            QVERIFY(result.is(HttpClient::Failure::InternetError));
    }

    // A server that cuts an endless body into chunks of three bytes must not keep its first bytes
    // from a handler that takes three: the handler sees one byte too many at once and refuses,
    // rather than the transfer waiting, and on a busy machine passing for a stall, while Qt
    // gathers a buffer full of such chunks.
    void aBodyTooLongReachesTheHandlerAtOnceInAnyPieces()
    {
        LoopbackServer server;
        LoopbackServer::Route endless{200, "new", 1LL << 40, false};
        endless.chunked = true;
        server.SetRoute("/f.cs", endless);
        for (const std::uint64_t most : {std::uint64_t(0), std::uint64_t(3)}) {
            HttpClient client;
            std::uint64_t handed = 0;
            qsizetype largest = 0;
            const auto result = client.Get(
                server.Url("/f.cs"), {},
                [&](std::string_view piece) {
                    handed += piece.size();
                    largest = std::max(largest, qsizetype(piece.size()));
                    return handed <= most;
                },
                {}, most);
            QVERIFY(result && result->stopped);
            QVERIFY2(largest <= qsizetype(most + 1), QByteArray::number(largest));
        }
    }

    // Each request names the updater and bypasses caches; a proxy from the environment never
    // carries requests to the loopback address.
    void requestsNameTheUpdaterAndGoStraightToLoopback()
    {
        LoopbackServer proxy; // would answer 404 for anything it is asked to carry
        qputenv("http_proxy", QByteArray::fromStdString(proxy.Url("")));
        LoopbackServer server;
        server.Serve("/list", kBody);
        std::string url = server.Url("/list");
        for (const char* host : {"127.0.0.1", "localhost"}) {
            url.replace(7, url.find(':', 7) - 7, host);
            HttpClient client;
            QVERIFY(client.Get(url, {}, [](std::string_view) { return true; }).ok());
        }
        qunsetenv("http_proxy");
        QVERIFY(proxy.Requests().isEmpty());
        const auto headers = server.Requests().value(0);
        QCOMPARE(headers.value("user-agent"), QByteArray("KorvaneMgrUpd"));
        QCOMPARE(headers.value("cache-control"), QByteArray("no-cache"));
        QCOMPARE(headers.value("pragma"), QByteArray("no-cache"));
    }
};

QTEST_GUILESS_MAIN(tst_HttpClient)
#include "tst_HttpClient.moc"
