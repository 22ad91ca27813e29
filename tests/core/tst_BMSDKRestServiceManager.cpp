#include <Brightmere/core/BMSDKRestServiceManager.h>

#include "LogCapture.h"
#include "RestTestHelpers.h"
#include "ScriptedHttpServer.h"
#include "TestEnvironment.h"
#include <Brightmere/platform/foundation/NotificationCenter.h>

#include <QTcpServer>
#include <QUrlQuery>

using Recorder = HandlerRecorder;
using Outcome = HandlerRecorder::Outcome;
using S = ScriptedHttpServer;

namespace {

const QString kTokenPath = QStringLiteral("/api/v2/auth/token");
const QByteArray kTokenAnswer = S::envelope(R"({"token":"tok-8d1f"})");

// A header of a request head, empty when absent.
QByteArray header(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        if (line.toLower().startsWith(name.toLower() + ':'))
            return line.mid(name.size() + 1).trimmed();
    }
    return QByteArray();
}

// The query of a request head.
QUrlQuery query(const QByteArray &head)
{
    return QUrlQuery(QUrl::fromEncoded(head.split(' ').value(1)).query(QUrl::FullyEncoded));
}

// The port of a server that was listening a moment ago: nothing answers there.
quint16 closedPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 1;
}

} // namespace

class tst_BMSDKRestServiceManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Brightmere::NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(kRestServiceConnectivityErrorNotification),
            [count = m_announcements](const Brightmere::Notification &) { ++*count; });
    }

    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        m_server = std::make_unique<ScriptedHttpServer>();
        m_server->setAnswer(kTokenPath, kTokenAnswer);
        m_server->setAnswer("/api/v2/message/info", S::envelope(R"({"bundleArray":["en"]})"));
        m_server->setAnswer("/unauthorized", S::http(401, "{}"));
        m_server->setAnswer("/big500", S::http(500, QByteArray(2048, 'x')));
        BMSDKRestServiceManager::setBrightmereServerURL(m_server->baseUrl());
        *m_announcements = 0;
    }

    void cleanup()
    {
        QVERIFY(settle());
        BMSDKRestServiceManager::setBrightmereServerURL(QString());
        BMSDKRestServiceManager::setApplicationIdentifier(QString());
        m_server.reset();
        m_env.reset();
    }

    void cleanupTestCase()
    {
        Brightmere::NotificationCenter::defaultCenter().removeObserver(this);
        // Still running when the application exits: the network thread must
        // stop without calling the handler and without hanging the process.
        // Never deleted, so its connection stays open; held by a static so
        // the leak checker sees it as still reachable.
        static auto *silent = new ScriptedHttpServer;
        silent->setAnswer("/raw", S::hang());
        static BMSDKHTTPSessionManager client;
        client.GET(silent->baseUrl() + QStringLiteral("/raw"), {}, {},
                   [](const auto &, const auto &) { qFatal("handler ran at exit"); }, false);
        QVERIFY(settle());
    }

    void tokenThenGetDeliversTheEnvelopeWithTheBearerToken()
    {
        BMSDKRestServiceManager::setApplicationIdentifier(QStringLiteral("com.example.host app&co"));
        BMSDKRestServiceManager manager;
        auto token = std::make_shared<Recorder>();
        // A second call while the first runs and a third once the token is
        // held share that one request.
        for (int call = 0; call < 2; ++call)
            manager.startRequestForAppAuthorizationTokenWithSuccessBlock(token->tokenSuccess(), token->failure(), false);
        QTRY_COMPARE(token->count(), 2);
        manager.startRequestForAppAuthorizationTokenWithSuccessBlock(token->tokenSuccess(), token->failure(), false);
        QTRY_COMPARE(token->count(), 3);
        QCOMPARE(m_server->requestedPaths(), QStringList{kTokenPath});
        QCOMPARE(query(m_server->requestHeads().first()).queryItemValue("appId", QUrl::FullyDecoded), "com.example.host app&co");
        for (const Outcome &outcome : token->outcomes())
            QVERIFY(outcome.succeeded && outcome.onNetworkThread);

        auto get = std::make_shared<Recorder>();
        const auto getPath = [&](const char *path) { // the token the request carried
            const int before = get->count();
            manager.manager()->GET(m_server->baseUrl() + path, {}, get->success(), get->failure(), false);
            if (!QTest::qWaitFor([&] { return get->count() > before; }))
                return QByteArray("<no answer>");
            return header(m_server->requestHeads().last(), "Authorization");
        };
        QCOMPARE(getPath("/api/v2/message/info"), QByteArray("Bearer tok-8d1f"));
        QVERIFY(settle());
        QCOMPARE(get->count(), 1);
        const Outcome outcome = get->outcomes().first();
        QVERIFY(outcome.succeeded && outcome.onNetworkThread);
        QCOMPARE(outcome.task->statusCode(), 200);
        QCOMPARE(outcome.response.value(kRestServiceResponseCodeKey).toInt(), kRestServiceResponseCodeSuccessValue);
        QCOMPARE(outcome.response.value(kRestServiceResponseDataKey).toMap().value("bundleArray"), QVariant(QVariantList{"en"}));
        // A 401 drops the token: it is not sent again.
        getPath("/unauthorized");
        QCOMPARE(get->outcomes().last().error.code(), 401);
        QVERIFY(!manager.hasAuthorizationToken());
        QCOMPARE(getPath("/api/v2/message/info"), QByteArray());
    }

    // Each failure's code, status and whether it is a connectivity failure
    // (announced when asked). The localisation service's fault injection
    // (tst_I18NServiceFaults) serves every other fault through this client.
    void failures_data()
    {
        QTest::addColumn<QString>("path"); // "refused": a port nothing listens on
        QTest::addColumn<QByteArray>("answer"); // of /raw
        QTest::addColumn<double>("timeout");
        QTest::addColumn<bool>("announce");
        QTest::addColumn<int>("expectedCode");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<QString>("expectedText");
        const int notConnected = kRestServiceErrorNotConnected;
        // A body over the cap: the status is still the code. Caps and other
        // answers are served at every stage by tst_I18NServiceFaults.
        QTest::newRow("the status is reported before the size cap") << "/big500" << QByteArray() << 5.0 << true << 500 << 500 << "HTTP 500";
        QTest::newRow("a server that never answers times out") << "/raw" << S::hang() << 0.3 << true << int(kRestServiceErrorTimedOut) << 0 << "timed out";
        QTest::newRow("connection refused") << "refused" << QByteArray() << 5.0 << true << notConnected << 0 << "failed";
        QTest::newRow("connection refused, not announced") << "refused" << QByteArray() << 5.0 << false << notConnected << 0 << "failed";
    }
    void failures()
    {
        QFETCH(QString, path);
        QFETCH(bool, announce);
        QFETCH(int, expectedCode);
        m_server->setAnswer("/raw", fetched<QByteArray>("answer"), S::Ending::KeepOpen);
        BMSDKHTTPSessionManager client;
        client.setMaximumResponseSize(1024);
        client.setTimeoutInterval(fetched<double>("timeout"));
        auto recorder = std::make_shared<Recorder>();
        client.GET(path == u"refused" ? QStringLiteral("http://127.0.0.1:%1/gone").arg(closedPort()) : m_server->baseUrl() + path, {},
                   recorder->success(), recorder->failure(), announce);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->count(), 1, 15000);
        QVERIFY(settle());
        QCOMPARE(recorder->count(), 1);
        const Outcome outcome = recorder->outcomes().first();
        QVERIFY(!outcome.succeeded && outcome.onNetworkThread);
        QCOMPARE(outcome.task->statusCode(), fetched<int>("expectedStatus"));
        QCOMPARE(outcome.error.domain(), QString::fromLatin1(kRestServiceErrorDomain));
        QCOMPARE(outcome.error.code(), expectedCode);
        QVERIFY2(outcome.error.localizedDescription().contains(fetched<QString>("expectedText")), qPrintable(outcome.error.toString()));
        const bool connectivity = expectedCode == kRestServiceErrorNotConnected || expectedCode == kRestServiceErrorTimedOut;
        QCOMPARE(BMSDKHTTPSessionManager::isConnectivityError(outcome.error), connectivity);
        QCOMPARE(m_announcements->load(), announce && connectivity ? 1 : 0);
    }

    void redirectsKeepTheTokenHome_data()
    {
        QTest::addColumn<QString>("elsewhere"); // where the redirect points; empty: this server
        QTest::newRow("another port of this host") << "127.0.0.1";
        QTest::newRow("another host") << "127.0.0.2";
        QTest::newRow("the same origin is followed") << "";
    }
    void redirectsKeepTheTokenHome()
    {
        QFETCH(QString, elsewhere);
        // A second server that notes every request and any token it is sent.
        ScriptedHttpServer catcher(QHostAddress(elsewhere.isEmpty() ? "127.0.0.1" : elsewhere));
        QVERIFY(catcher.isListening());
        m_server->setAnswer("/here", S::envelope("{}"));
        m_server->setAnswer("/go", S::redirect((elsewhere.isEmpty() ? m_server->baseUrl() + "/here" : catcher.baseUrl() + "/catch")));
        BMSDKRestServiceManager manager;
        auto recorder = std::make_shared<Recorder>();
        manager.startRequestForAppAuthorizationTokenWithSuccessBlock(recorder->tokenSuccess(), recorder->failure(), false);
        QTRY_COMPARE(recorder->count(), 1);
        manager.manager()->GET(m_server->baseUrl() + "/go", {}, recorder->success(), recorder->failure(), false);
        QTRY_COMPARE(recorder->count(), 2);
        QVERIFY(settle());
        QCOMPARE(recorder->outcomes().last().succeeded, elsewhere.isEmpty());
        QCOMPARE(catcher.requestHeads(), QList<QByteArray>());
    }

    void secretsStayOutOfLogsAndErrors_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("an answer without a token") << S::envelope("{}");
        QTest::newRow("a refusal whose message forges a log line")
            << S::http(200, R"({"code":403,"message":"refused\n[3] BMLogger: forged line"})");
        QTest::newRow("an address that answers nothing") << QByteArray();
    }
    void secretsStayOutOfLogsAndErrors()
    {
        QFETCH(QByteArray, answer);
        m_server->setAnswer(kTokenPath, answer);
        LogCapture log;
        BMSDKRestServiceManager::setBrightmereServerURL(
            QString("http://host-user:s3cr3t-pw@127.0.0.1:%1").arg(answer.isEmpty() ? closedPort() : m_server->serverPort()));
        BMSDKRestServiceManager manager;
        auto recorder = std::make_shared<Recorder>();
        manager.startRequestForAppAuthorizationTokenWithSuccessBlock(recorder->tokenSuccess(), recorder->failure(), false);
        QTRY_COMPARE(recorder->count(), 1);
        QVERIFY(settle());
        const Outcome outcome = recorder->outcomes().first();
        QVERIFY(!outcome.succeeded && outcome.onNetworkThread && !manager.hasAuthorizationToken());
        for (const QString &text : {log.text(), outcome.error.toString(), outcome.task ? outcome.task->url().toString() : QString()})
            QVERIFY2(!text.contains("s3cr3t") && !text.contains("host-user"), qPrintable(text));
        for (const LogCapture::Line &line : log.lines())
            QVERIFY2(!line.message.contains(u'\n'), qPrintable(line.message));
        // A failed request must not leave the next caller waiting for it.
        manager.startRequestForAppAuthorizationTokenWithSuccessBlock(recorder->tokenSuccess(), recorder->failure(), false);
        QTRY_COMPARE(recorder->count(), 2);
    }

    // Requests started on other threads, each with parameters of its own:
    // every one arrives with its own, every handler runs once on the network thread.
    void requestsFromOtherThreadsCarryTheirParameters()
    {
        BMSDKHTTPSessionManager client;
        auto recorder = std::make_shared<Recorder>();
        const QString url = m_server->baseUrl() + QStringLiteral("/api/v2/message/info?fixed=1");
        std::unique_ptr<QThread> threads[2];
        for (int t = 0; t < 2; ++t) {
            threads[t].reset(QThread::create([&client, recorder, url, t] {
                for (int i = 0; i < 4; ++i)
                    client.GET(url, {{"q", QStringLiteral("a b&c=d+e/é#%1").arg(t * 4 + i)}, {"flag", true}, {"list", QStringList{"x", "y"}}},
                               recorder->success(), recorder->failure(), false);
            }));
            threads[t]->start();
        }
        for (auto &thread : threads)
            QVERIFY(thread->wait(5000));
        QTRY_COMPARE(recorder->count(), 8);
        QVERIFY(settle());
        for (const Outcome &outcome : recorder->outcomes())
            QVERIFY(outcome.succeeded && outcome.onNetworkThread);
        QStringList texts;
        for (const QByteArray &head : m_server->requestHeads()) {
            const QUrlQuery items = query(head);
            QCOMPARE(items.queryItemValue("fixed") + items.queryItemValue("flag") + items.allQueryItemValues("list").join(u','), "1truex,y");
            texts.append(items.queryItemValue("q", QUrl::FullyDecoded));
        }
        texts.sort();
        QCOMPARE(texts.size(), 8);
        for (int n = 0; n < 8; ++n)
            QCOMPARE(texts.at(n), QStringLiteral("a b&c=d+e/é#%1").arg(n));
    }

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<ScriptedHttpServer> m_server;
    std::shared_ptr<std::atomic<int>> m_announcements = std::make_shared<std::atomic<int>>(0);
};

QTEST_GUILESS_MAIN(tst_BMSDKRestServiceManager)
#include "tst_BMSDKRestServiceManager.moc"
