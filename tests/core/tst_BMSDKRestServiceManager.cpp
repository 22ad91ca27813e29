#include "core/BMSDKRestServiceManager.h"

#include "LogCapture.h"
#include "ScriptedHttpServer.h"
#include "TestEnvironment.h"
#include "core/BMSDKHTTPSessionManager.h"
#include "platform/foundation/NotificationCenter.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <QUrlQuery>

#include <atomic>
#include <memory>

namespace {

struct Outcome
{
    bool succeeded = false;
    bool onNetworkThread = false;
    std::optional<BMSDKRestRequestTask> task;
    QVariantMap response;
    BMError error;
};

// Every handler call, from whichever thread it came.
class Recorder : public std::enable_shared_from_this<Recorder>
{
public:
    BMSDKHTTPSessionManager::SuccessBlock success()
    {
        return [self = shared_from_this()](const BMSDKRestRequestTask &task, const QVariantMap &response) {
            self->add({true, onNetworkThread(), task, response, {}});
        };
    }
    BMSDKHTTPSessionManager::FailureBlock failure()
    {
        return [self = shared_from_this()](const std::optional<BMSDKRestRequestTask> &task, const BMError &error) {
            self->add({false, onNetworkThread(), task, {}, error});
        };
    }
    std::function<void()> tokenSuccess()
    {
        return [self = shared_from_this()] { self->add({true, onNetworkThread(), std::nullopt, {}, {}}); };
    }
    QList<Outcome> outcomes() const
    {
        QMutexLocker lock(&m_mutex);
        return m_outcomes;
    }
    int count() const { return int(outcomes().size()); }

private:
    static bool onNetworkThread()
    {
        return QThread::currentThread() == BMSDKHTTPSessionManager::networkThread()
            && QThread::currentThread() != QCoreApplication::instance()->thread();
    }
    void add(const Outcome &outcome)
    {
        QMutexLocker lock(&m_mutex);
        m_outcomes.append(outcome);
    }

    mutable QMutex m_mutex;
    QList<Outcome> m_outcomes;
};

// Lets the network thread run what is queued, then waits a little more, so a
// handler called twice would have been called by now.
bool settle()
{
    auto reached = std::make_shared<std::atomic<bool>>(false);
    BMSDKHTTPSessionManager::performOnNetworkThread([reached] { *reached = true; });
    const bool ok = QTest::qWaitFor([reached] { return reached->load(); }, 5000);
    QTest::qWait(50);
    return ok;
}

const QString kToken = QStringLiteral("tok-8d1f");

} // namespace

class tst_BMSDKRestServiceManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_server.route("/api/v2/auth/token", [this](const QHttpServerRequest &request) {
            ++m_tokenRequests;
            m_lastAppId = request.query().queryItemValue(QStringLiteral("appId"), QUrl::FullyDecoded);
            return QHttpServerResponse(m_tokenAnswer);
        });
        m_server.route("/api/v2/message/info", [this](const QHttpServerRequest &request) {
            m_lastAuthorization.clear();
            for (const auto &[key, value] : request.headers()) {
                if (key.compare("authorization", Qt::CaseInsensitive) == 0)
                    m_lastAuthorization = value;
            }
            return QHttpServerResponse(QJsonObject{{"code", 200}, {"message", "OK"},
                                                   {"data", QJsonObject{{"bundleArray", QJsonArray{"en"}}}}});
        });
        m_server.route("/echo", [](const QHttpServerRequest &request) {
            QJsonObject items;
            for (const auto &[key, value] : request.query().queryItems(QUrl::FullyDecoded))
                items.insert(key, items.contains(key) ? items.value(key).toString() + u',' + value : value);
            return QHttpServerResponse(items);
        });
        using Status = QHttpServerResponder::StatusCode;
        m_server.route("/status500", [] {
            return QHttpServerResponse(QJsonObject{{"code", 500}}, Status::InternalServerError);
        });
        m_server.route("/unauthorized", [] { return QHttpServerResponse(Status::Unauthorized); });
        m_server.route("/malformed", [] {
            return QHttpServerResponse(QByteArray("application/json"), QByteArray("{\"code\": 200, \"data\": "));
        });
        m_server.route("/array", [] { return QHttpServerResponse(QJsonArray{1, 2, 3}); });
        m_server.route("/big", [] { return QHttpServerResponse(QJsonObject{{"data", QString(2048, u'x')}}); });
        m_server.route("/big500", [] {
            return QHttpServerResponse(QJsonObject{{"data", QString(2048, u'x')}}, Status::InternalServerError);
        });
        m_port = m_server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(m_port != 0);
        Brightmere::NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(kRestServiceConnectivityErrorNotification),
            [count = m_announcements](const Brightmere::Notification &) { ++*count; });
    }

    void init()
    {
        m_env = std::make_unique<TestEnvironment>();
        BMSDKRestServiceManager::setBrightmereServerURL(url(QString()));
        m_tokenRequests = 0;
        m_tokenAnswer = {{"code", 200}, {"message", "OK"}, {"data", QJsonObject{{"token", kToken}}}};
        *m_announcements = 0;
    }

    void cleanup()
    {
        QVERIFY(settle());
        BMSDKRestServiceManager::setBrightmereServerURL(QString());
        BMSDKRestServiceManager::setApplicationIdentifier(QString());
        m_env.reset();
    }

    void cleanupTestCase()
    {
        Brightmere::NotificationCenter::defaultCenter().removeObserver(this);
        // Still running when the application exits: the network thread must
        // stop without calling the handler and without hanging the process.
        auto *silent = new ScriptedHttpServer; // never deleted, so its connection stays open
        silent->setFallbackAnswer(ScriptedHttpServer::hang());
        static BMSDKHTTPSessionManager client;
        client.GET(silent->baseUrl() + QStringLiteral("/raw"), {}, {}, [](const auto &, const auto &) { qFatal("handler ran at exit"); }, false);
        QVERIFY(settle());
    }

    void tokenThenGetDeliversTheEnvelopeWithTheBearerToken()
    {
        BMSDKRestServiceManager::setApplicationIdentifier(QStringLiteral("com.example.host app&co"));
        BMSDKRestServiceManager manager;
        auto token = std::make_shared<Recorder>();
        manager.startRequestForAppAuthorizationTokenWithSuccessBlock(token->tokenSuccess(), token->failure(), false);
        // A second call while the first runs and a third once the token is
        // held share that one request.
        manager.startRequestForAppAuthorizationTokenWithSuccessBlock(token->tokenSuccess(), token->failure(), false);
        QTRY_COMPARE(token->count(), 2);
        manager.startRequestForAppAuthorizationTokenWithSuccessBlock(token->tokenSuccess(), token->failure(), false);
        QTRY_COMPARE(token->count(), 3);
        QCOMPARE(m_tokenRequests, 1);
        QCOMPARE(m_lastAppId, QStringLiteral("com.example.host app&co"));
        for (const Outcome &outcome : token->outcomes())
            QVERIFY(outcome.succeeded && outcome.onNetworkThread);

        auto get = std::make_shared<Recorder>();
        manager.manager()->GET(url("/api/v2/message/info"), {}, get->success(), get->failure(), false);
        QTRY_COMPARE(get->count(), 1);
        QVERIFY(settle());
        QCOMPARE(get->count(), 1);
        const Outcome outcome = get->outcomes().first();
        QVERIFY(outcome.succeeded && outcome.onNetworkThread);
        QCOMPARE(outcome.task->statusCode(), 200);
        QCOMPARE(outcome.response.value(kRestServiceResponseCodeKey).toInt(), kRestServiceResponseCodeSuccessValue);
        QCOMPARE(outcome.response.value(kRestServiceResponseMessageKey).toString(), QStringLiteral("OK"));
        QCOMPARE(outcome.response.value(kRestServiceResponseDataKey).toMap().value("bundleArray"),
                 QVariant(QVariantList{"en"}));
        QCOMPARE(m_lastAuthorization, "Bearer " + kToken.toUtf8());

        // A 401 drops the token: it is not sent again.
        manager.manager()->GET(url("/unauthorized"), {}, get->success(), get->failure(), false);
        QTRY_COMPARE(get->count(), 2);
        QCOMPARE(get->outcomes().last().error.code(), 401);
        QVERIFY(!manager.hasAuthorizationToken());
        manager.manager()->GET(url("/api/v2/message/info"), {}, get->success(), get->failure(), false);
        QTRY_COMPARE(get->count(), 3);
        QCOMPARE(m_lastAuthorization, QByteArray());
    }

    void tokenFailures_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<int>("expectedCode");
        QTest::addColumn<QString>("expectedText");

        QTest::newRow("the service refuses with its code and message")
            << QJsonObject{{"code", 403}, {"message", "unknown application"}} << 403 << "unknown application";
        QTest::newRow("an answer without a token")
            << QJsonObject{{"code", 200}, {"data", QJsonObject{{"token", 42}}}}
            << int(kRestServiceErrorMalformedResponse) << "no token";
    }

    void tokenFailures()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(int, expectedCode);
        QFETCH(QString, expectedText);

        m_tokenAnswer = answer;
        BMSDKRestServiceManager manager;
        auto token = std::make_shared<Recorder>();
        manager.startRequestForAppAuthorizationTokenWithSuccessBlock(token->tokenSuccess(), token->failure(), false);
        QTRY_COMPARE(token->count(), 1);
        const Outcome outcome = token->outcomes().first();
        QVERIFY(!outcome.succeeded && outcome.onNetworkThread);
        QCOMPARE(outcome.error.code(), expectedCode);
        QVERIFY2(outcome.error.localizedDescription().contains(expectedText), qPrintable(outcome.error.toString()));
        QVERIFY(!manager.hasAuthorizationToken());

        // A failed request must not leave the next caller waiting for it.
        manager.startRequestForAppAuthorizationTokenWithSuccessBlock(token->tokenSuccess(), token->failure(), false);
        QTRY_COMPARE(token->count(), 2);
        QCOMPARE(m_tokenRequests, 2);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<double>("timeout");
        QTest::addColumn<bool>("announce");
        QTest::addColumn<int>("expectedCode");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<QString>("expectedText");

        const int tooLarge = kRestServiceErrorResponseTooLarge;
        const int notConnected = kRestServiceErrorNotConnected;
        // Rows marked "raw:" are written by hand; their size cap is 1024 bytes,
        // and a wrong reading of them would run into the 10 s timeout instead.
        QTest::newRow("HTTP 500 fails with the status as code")
            << "/status500" << 5.0 << true << 500 << 500 << "HTTP 500";
        QTest::newRow("malformed JSON") << "/malformed" << 5.0 << true
                                        << int(kRestServiceErrorMalformedResponse) << 200 << "not JSON";
        QTest::newRow("a JSON array instead of an object")
            << "/array" << 5.0 << true << int(kRestServiceErrorMalformedResponse) << 200 << "array";
        QTest::newRow("body over the cap with Content-Length") << "/big" << 5.0 << true << tooLarge << 200 << "larger";
        QTest::newRow("the status is reported before the size cap")
            << "/big500" << 5.0 << true << 500 << 500 << "HTTP 500";
        QTest::newRow("declared length over the cap is refused before the body")
            << "raw:HTTP/1.1 200 OK\r\nContent-Length: 104857600\r\n\r\n{" << 10.0 << true << tooLarge << 200
            << "larger";
        QTest::newRow("body over the cap without Content-Length is cut while reading")
            << "raw:HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QString(4096, u' ') << 10.0 << true << tooLarge
            << 200 << "larger";
        QTest::newRow("a server that never answers times out")
            << "raw:" << 0.3 << true << int(kRestServiceErrorTimedOut) << 0 << "timed out";
        QTest::newRow("a body cut off mid-way")
            << "raw+close:HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n{\"code\":" << 5.0 << true << notConnected
            << 200 << "failed";
        QTest::newRow("connection refused") << "refused" << 5.0 << true << notConnected << 0 << "failed";
        QTest::newRow("connection refused, not announced")
            << "refused" << 5.0 << false << notConnected << 0 << "failed";
    }

    void failures()
    {
        QFETCH(QString, source);
        QFETCH(double, timeout);
        QFETCH(bool, announce);
        QFETCH(int, expectedCode);
        QFETCH(int, expectedStatus);
        QFETCH(QString, expectedText);

        const int notConnected = kRestServiceErrorNotConnected;
        std::unique_ptr<ScriptedHttpServer> raw;
        QString address = url(source);
        if (source == u"refused") {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            address = QStringLiteral("http://127.0.0.1:%1/gone").arg(probe.serverPort());
        } else if (source.startsWith(u"raw")) {
            raw = std::make_unique<ScriptedHttpServer>();
            raw->setFallbackAnswer(source.mid(source.indexOf(u':') + 1).toLatin1(),
                                   source.startsWith(u"raw+close") ? ScriptedHttpServer::Ending::Close
                                                                   : ScriptedHttpServer::Ending::KeepOpen);
            address = raw->baseUrl() + QStringLiteral("/raw");
        }

        BMSDKHTTPSessionManager client;
        client.setMaximumResponseSize(raw ? 1024 : 1536);
        client.setTimeoutInterval(timeout);
        auto recorder = std::make_shared<Recorder>();
        client.GET(address, {}, recorder->success(), recorder->failure(), announce);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->count(), 1, 15000);
        QVERIFY(settle());
        QCOMPARE(recorder->count(), 1);

        const Outcome outcome = recorder->outcomes().first();
        QVERIFY(!outcome.succeeded && outcome.onNetworkThread);
        QCOMPARE(outcome.task->statusCode(), expectedStatus);
        QCOMPARE(outcome.error.domain(), QString::fromLatin1(kRestServiceErrorDomain));
        QCOMPARE(outcome.error.code(), expectedCode);
        QVERIFY2(outcome.error.localizedDescription().contains(expectedText), qPrintable(outcome.error.toString()));
        const bool connectivity = expectedCode == notConnected || expectedCode == kRestServiceErrorTimedOut;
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
        QHttpServer catcher;
        int caught = 0;
        QByteArray authorization;
        catcher.route("/catch", [&](const QHttpServerRequest &request) {
            ++caught;
            for (const auto &[key, value] : request.headers()) {
                if (key.compare("authorization", Qt::CaseInsensitive) == 0)
                    authorization = value;
            }
            return QHttpServerResponse(QJsonObject{{"code", 200}});
        });
        const quint16 catcherPort = catcher.listen(QHostAddress(elsewhere.isEmpty() ? "127.0.0.1" : elsewhere), 0);
        QVERIFY(catcherPort != 0);
        ScriptedHttpServer service;
        service.setAnswer("/here", ScriptedHttpServer::envelope("{}"));
        service.setAnswer("/go", ScriptedHttpServer::redirect(
                                     elsewhere.isEmpty() ? service.baseUrl() + "/here"
                                                         : QString("http://%1:%2/catch").arg(elsewhere).arg(catcherPort)));
        BMSDKRestServiceManager::setBrightmereServerURL(service.baseUrl());
        BMSDKRestServiceManager manager;
        auto recorder = std::make_shared<Recorder>();
        manager.startRequestForAppAuthorizationTokenWithSuccessBlock(recorder->tokenSuccess(), recorder->failure(), false);
        QTRY_COMPARE(recorder->count(), 1);
        manager.manager()->GET(service.baseUrl() + "/go", {}, recorder->success(), recorder->failure(), false);
        QTRY_COMPARE(recorder->count(), 2);
        QVERIFY(settle());
        const Outcome outcome = recorder->outcomes().last();
        QCOMPARE(outcome.succeeded, elsewhere.isEmpty());
        QCOMPARE(caught, 0);
        QVERIFY(authorization.isEmpty());
    }

    void secretsStayOutOfLogsAndErrors_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::newRow("an answer without a token") << QJsonObject{{"code", 200}, {"data", QJsonObject{}}};
        QTest::newRow("a refusal whose message forges a log line")
            << QJsonObject{{"code", 403}, {"message", "refused\n[3] BMLogger: forged line"}};
        QTest::newRow("an address that answers nothing") << QJsonObject();
    }

    void secretsStayOutOfLogsAndErrors()
    {
        QFETCH(QJsonObject, answer);
        m_tokenAnswer = answer;
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = answer.isEmpty() ? closed.serverPort() : m_port;
        closed.close();
        LogCapture log;
        BMSDKRestServiceManager::setBrightmereServerURL(QString("http://host-user:s3cr3t-pw@127.0.0.1:%1").arg(port));
        BMSDKRestServiceManager manager;
        auto recorder = std::make_shared<Recorder>();
        manager.startRequestForAppAuthorizationTokenWithSuccessBlock(recorder->tokenSuccess(), recorder->failure(), false);
        QTRY_COMPARE(recorder->count(), 1);
        QVERIFY(settle());
        const Outcome outcome = recorder->outcomes().first();
        QVERIFY(!outcome.succeeded);
        for (const QString &text : {log.text(), outcome.error.toString(),
                                    outcome.task ? outcome.task->url().toString() : QString()}) {
            QVERIFY2(!text.contains("s3cr3t") && !text.contains("host-user"), qPrintable(text));
        }
        for (const QString &message : log.messages())
            QVERIFY2(!message.contains(u'\n'), qPrintable(message));
    }

    void requestsFromOtherThreadsCarryTheirParameters()
    {
        BMSDKHTTPSessionManager client;
        auto recorder = std::make_shared<Recorder>();
        const QString echo = url("/echo?fixed=1");
        QList<QThread *> threads;
        for (int t = 0; t < 2; ++t) {
            threads.append(QThread::create([&client, recorder, echo, t] {
                for (int i = 0; i < 4; ++i) {
                    const QVariantMap parameters{{"q", QStringLiteral("a b&c=d+e/é#%1").arg(t * 4 + i)},
                                                 {"flag", true}, {"list", QStringList{"x", "y"}}};
                    client.GET(echo, parameters, recorder->success(), recorder->failure(), false);
                }
            }));
            threads.last()->start();
        }
        for (QThread *thread : std::as_const(threads)) {
            QVERIFY(thread->wait(5000));
            delete thread;
        }
        QTRY_COMPARE(recorder->count(), 8);
        QVERIFY(settle());
        QCOMPARE(recorder->count(), 8);

        QStringList texts;
        for (const Outcome &outcome : recorder->outcomes()) {
            QVERIFY(outcome.succeeded && outcome.onNetworkThread);
            QCOMPARE(outcome.response.value("fixed").toString(), QStringLiteral("1"));
            QCOMPARE(outcome.response.value("flag").toString(), QStringLiteral("true"));
            QCOMPARE(outcome.response.value("list").toString(), QStringLiteral("x,y"));
            texts.append(outcome.response.value("q").toString());
        }
        texts.sort();
        for (int n = 0; n < 8; ++n)
            QCOMPARE(texts.at(n), QStringLiteral("a b&c=d+e/é#%1").arg(n));
    }

private:
    QString url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path); }

    std::unique_ptr<TestEnvironment> m_env;
    QHttpServer m_server;
    quint16 m_port = 0;
    int m_tokenRequests = 0;
    QString m_lastAppId;
    QByteArray m_lastAuthorization;
    QJsonObject m_tokenAnswer;
    std::shared_ptr<std::atomic<int>> m_announcements = std::make_shared<std::atomic<int>>(0);
};

QTEST_GUILESS_MAIN(tst_BMSDKRestServiceManager)
#include "tst_BMSDKRestServiceManager.moc"
