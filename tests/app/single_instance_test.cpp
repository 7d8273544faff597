// One running instance per user: a second instance hands its files to the first, which gets
// them exactly; without a listener the hand-over fails at once; a peer that sends garbage, too
// much or nothing is dropped while the listener keeps serving.
#include "app/single_instance.h"
#include "qt_print.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

#include <gtest/gtest.h>

#include <future>

namespace quor {
namespace {

// A socket name of its own for each test, so tests never meet a running Quor or each other.
QString uniqueName()
{
    static int counter = 0;
    return QStringLiteral("quor-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
}

// Hands the paths over from another thread (as a second process would, while this thread's
// event loop serves the listener) and answers what handOver answered.
bool handOverFromAnotherThread(const QString& name, const QStringList& paths)
{
    std::future<bool> sent = std::async(std::launch::async, [name, paths] {
        return SingleInstance(name).handOver(paths);
    });
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        10000));
    return sent.get();
}

QByteArray u32(quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

QByteArray frame(const QByteArray& body)
{
    return QByteArray("QUO1") + u32(quint32(body.size())) + body;
}

TEST(SingleInstance, HandsPathsOverExactly)
{
    const QString name = uniqueName();
    SingleInstance running(name);
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::filesReceived);
    // Nobody but the user may connect.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(running.serverPath()).permissions() & others, QFile::Permissions());

    struct Case {
        const char* name;
        QStringList sent;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"absolute paths, spaces and Chinese",
         {"/tmp/季度 报告.pdf", "/tmp/a/b.png"},
         {"/tmp/季度 报告.pdf", "/tmp/a/b.png"}},
        {"relative paths against the sender's folder",
         {"相对 路径.pdf", "sub/../x.pdf"},
         {QDir::current().absoluteFilePath("相对 路径.pdf"), QDir::current().absoluteFilePath("x.pdf")}},
        {"nothing: just come forward", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        EXPECT_TRUE(handOverFromAnotherThread(name, c.sent));
        ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 5000));
        EXPECT_EQ(received.at(0).at(0).toStringList(), c.expected);
    }
    // A second instance cannot take over the socket while the first answers on it.
    SingleInstance second(name);
    EXPECT_FALSE(second.listen());
}

TEST(SingleInstance, WithoutAListenerTheHandOverFailsAtOnce)
{
    const QString name = uniqueName();
    SingleInstance nobody(name);
    // A socket file left behind by an instance that ended answers nobody either.
    QFile stale(nobody.serverPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    for (int i = 0; i < 2; ++i) {
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(nobody.handOver({QStringLiteral("/tmp/a.pdf")}));
        EXPECT_LT(clock.elapsed(), 1500);
        stale.remove();
    }
    // The next instance replaces what was left and listens.
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    SingleInstance next(name);
    EXPECT_TRUE(next.listen());
    EXPECT_TRUE(next.isListening());
}

TEST(SingleInstance, MalformedRequestsAreDroppedAndTheListenerKeepsServing)
{
    const QString name = uniqueName();
    SingleInstance running(name);
    running.setReadTimeout(300);
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::filesReceived);

    const QByteArray path = QByteArray("/tmp/a.pdf");
    const QByteArray onePath = u32(1) + u32(quint32(path.size())) + path;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"wrong magic", QByteArray("EVIL") + u32(quint32(onePath.size())) + onePath},
        {"announces more than the bound", QByteArray("QUO1") + u32(0xFFFFFFFFu)},
        {"announces a body just past the bound",
         QByteArray("QUO1") + u32(quint32(SingleInstance::maxBodyBytes + 1))},
        {"more paths counted than sent", frame(u32(2) + u32(quint32(path.size())) + path)},
        {"too many paths", frame(u32(SingleInstance::maxPaths + 1))},
        {"a path longer than its body", frame(u32(1) + u32(1000) + path)},
        {"an empty path", frame(u32(1) + u32(0))},
        {"a relative path", frame(u32(1) + u32(5) + QByteArray("a.pdf"))},
        {"invalid UTF-8", frame(u32(1) + u32(4) + QByteArray("/\xff\xfe" "a"))},
        {"a NUL inside a path", frame(u32(1) + u32(4) + QByteArray("/a\0b", 4))},
        {"stray bytes after the body", frame(onePath) + QByteArray("x")},
        {"a header cut short, then silence", QByteArray("QUO1\0\0", 6)},
        {"silence", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocalSocket peer;
        peer.connectToServer(running.serverPath());
        ASSERT_TRUE(peer.waitForConnected(1000));
        peer.write(c.bytes);
        peer.flush();
        // Dropped without an answer: disconnected, at the latest when the read time runs out.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return peer.state() == QLocalSocket::UnconnectedState; }, 3000));
        EXPECT_EQ(peer.bytesAvailable(), 0);
    }
    QTest::qWait(20);
    EXPECT_EQ(received.size(), 0);

    // A silent peer holds nothing up: a real request is served while it is connected.
    QLocalSocket silent;
    silent.connectToServer(running.serverPath());
    ASSERT_TRUE(silent.waitForConnected(1000));
    EXPECT_TRUE(handOverFromAnotherThread(name, {QStringLiteral("/tmp/b.pdf")}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 1; }, 5000));
    EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("/tmp/b.pdf")});
}

TEST(SingleInstance, RequestsStayWithinTheBounds)
{
    // More paths than a request may hold: the first maxPaths go, and the frame decodes.
    QStringList many;
    for (quint32 i = 0; i < SingleInstance::maxPaths + 5; ++i)
        many << QStringLiteral("/tmp/第%1页.pdf").arg(i);
    const std::optional<QStringList> decoded = SingleInstance::decode(SingleInstance::encode(many));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, many.mid(0, int(SingleInstance::maxPaths)));

    // A path past the length bound is left out rather than making the frame unreadable.
    const QString tooLong = QLatin1Char('/') + QString(int(SingleInstance::maxPathBytes), 'a');
    EXPECT_EQ(SingleInstance::decode(SingleInstance::encode({tooLong, "/tmp/x.pdf"})),
              std::optional<QStringList>(QStringList{"/tmp/x.pdf"}));
    EXPECT_TRUE(SingleInstance::defaultName().startsWith(QStringLiteral("quor-")));
    EXPECT_TRUE(SingleInstance::defaultName().size() > 5);
}

}  // namespace
}  // namespace quor
