#include "app/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quor {
namespace {

constexpr char magic[4] = {'Q', 'U', 'O', '1'};
constexpr char acknowledgement = 0x06;
constexpr qsizetype headerBytes = 8;

constexpr int connectTimeout = 1000;
constexpr int writeTimeout = 2000;
constexpr int acknowledgementTimeout = 5000;

void appendU32(QByteArray& out, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

quint32 u32At(const QByteArray& in, qsizetype at)
{
    return qFromBigEndian<quint32>(in.constData() + at);
}

// The user's runtime folder; when it has to be made here, only its owner may enter it.
QString runtimeFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath() + QStringLiteral("/quor-runtime-") + QString::number(::getuid());
    if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                          | QFileDevice::ExeOwner);
    return folder;
}

// The socket address of path; false when the path does not fit one.
bool addressOf(const QString& path, sockaddr_un& address)
{
    const QByteArray native = QFile::encodeName(path);
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (native.isEmpty() || size_t(native.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, native.constData(), size_t(native.size()));
    return true;
}

// A connected, non-blocking socket to the listener at path, or -1 when none answers within
// timeout milliseconds.
int connectTo(const QString& path, int timeout)
{
    sockaddr_un address;
    if (!addressOf(path, address))
        return -1;
    const QDeadlineTimer deadline(timeout);
    while (true) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return -1;
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
            return fd;
        const int error = errno;
        ::close(fd);
        // A full backlog: the listener is busy, try again until the time is up.
        if (error != EAGAIN || deadline.hasExpired())
            return -1;
        QThread::msleep(5);
    }
}

// Waits until fd is ready for events or the deadline passes.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    while (true) {
        pollfd p{fd, events, 0};
        const int result = ::poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (result > 0)
            return (p.revents & events) != 0;
        if (result == 0 || errno != EINTR)
            return false;
    }
}

bool writeAll(int fd, const QByteArray& bytes, int timeout)
{
    const QDeadlineTimer deadline(timeout);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n > 0) {
            written += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

// Whether the peer on fd runs as this user.
bool sameUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 && credentials.uid == ::geteuid();
}

}  // namespace

// One connected peer: its socket, the bytes it sent so far and its read deadline.
class SingleInstance::Peer : public QObject {
public:
    Peer(int fd, SingleInstance& owner) : QObject(&owner), fd_(fd), notifier_(fd, QSocketNotifier::Read, this)
    {
        connect(&notifier_, &QSocketNotifier::activated, this, [this, &owner] { owner.read(this); });
    }
    ~Peer() override { ::close(fd_); }

    int fd() const { return fd_; }
    QByteArray& bytes() { return bytes_; }
    // Stops listening and goes away once control returns to the event loop.
    void drop()
    {
        notifier_.setEnabled(false);
        deleteLater();
    }

private:
    int fd_;
    QSocketNotifier notifier_;
    QByteArray bytes_;
};

QString SingleInstance::defaultName()
{
    return QStringLiteral("quor-") + QString::number(::getuid());
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent),
      path_(name.startsWith(QLatin1Char('/')) ? name : runtimeFolder() + QLatin1Char('/') + name)
{
}

SingleInstance::~SingleInstance()
{
    if (listener_ < 0)
        return;
    // The socket file goes with the listener, so the next instance finds nothing to remove.
    sockaddr_un address;
    if (addressOf(path_, address))
        ::unlink(address.sun_path);
    ::close(listener_);
}

QByteArray SingleInstance::encode(const QStringList& paths)
{
    // Paths past the bounds are left out, so the listener never sees a frame it must refuse.
    QByteArray body;
    appendU32(body, 0);
    quint32 count = 0;
    for (const QString& path : paths) {
        const QByteArray utf8 = path.toUtf8();
        if (utf8.isEmpty() || utf8.size() > qsizetype(maxPathBytes) || count == maxPaths
            || body.size() + 4 + utf8.size() > maxBodyBytes)
            continue;
        appendU32(body, quint32(utf8.size()));
        body.append(utf8);
        ++count;
    }
    qToBigEndian(count, body.data());

    QByteArray frame(magic, 4);
    appendU32(frame, quint32(body.size()));
    frame.append(body);
    return frame;
}

std::optional<QStringList> SingleInstance::decode(const QByteArray& frame)
{
    const qsizetype size = frame.size();
    if (size < headerBytes + 4 || !frame.startsWith(QByteArray(magic, 4)))
        return std::nullopt;
    const qsizetype bodyBytes = u32At(frame, 4);
    if (bodyBytes > maxBodyBytes || size != headerBytes + bodyBytes)
        return std::nullopt;
    const quint32 count = u32At(frame, headerBytes);
    if (count > maxPaths)
        return std::nullopt;

    QStringList paths;
    qsizetype at = headerBytes + 4;
    for (quint32 i = 0; i < count; ++i) {
        if (at + 4 > size)
            return std::nullopt;
        const qsizetype length = u32At(frame, at);
        at += 4;
        if (length == 0 || length > qsizetype(maxPathBytes) || at + length > size)
            return std::nullopt;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString path = utf8(QByteArrayView(frame.constData() + at, length));
        if (utf8.hasError() || path.contains(QChar(0)) || !QDir::isAbsolutePath(path))
            return std::nullopt;
        paths << path;
        at += length;
    }
    if (at != size)
        return std::nullopt;
    return paths;
}

bool SingleInstance::handOver(const QStringList& paths) const
{
    QStringList absolute;
    for (const QString& path : paths) {
        if (!path.isEmpty())
            absolute << QFileInfo(path).absoluteFilePath();
    }

    const int fd = connectTo(path_, connectTimeout);
    if (fd < 0)
        return false;
    bool acknowledged = false;
    if (writeAll(fd, encode(absolute), writeTimeout)) {
        const QDeadlineTimer deadline(acknowledgementTimeout);
        char answer = 0;
        while (true) {
            const ssize_t n = ::recv(fd, &answer, 1, 0);
            if (n == 1) {
                acknowledged = answer == acknowledgement;
                break;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN && waitFor(fd, POLLIN, deadline))
                continue;
            break;
        }
    }
    ::close(fd);
    return acknowledged;
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    // Two instances starting at once take turns, so the later one finds the earlier listening
    // instead of removing its socket.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.tryLock(2000);

    const int probe = connectTo(path_, connectTimeout);
    if (probe >= 0) {
        ::close(probe);
        return false;
    }
    // Nobody answers: whatever socket file is left belongs to an instance that ended.
    sockaddr_un address;
    if (!addressOf(path_, address))
        return false;
    ::unlink(address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    // Only the user may connect: the socket file is the owner's alone (the folder already is),
    // and every peer's user is checked when it connects.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
        || ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, maxConnections) != 0) {
        ::close(fd);
        return false;
    }
    listener_ = fd;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &SingleInstance::accept);
    return true;
}

bool SingleInstance::isListening() const
{
    return listener_ >= 0;
}

void SingleInstance::accept()
{
    while (true) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        const auto& all = children();
        const auto reading = std::count_if(all.begin(), all.end(),
                                           [](const QObject* o) { return dynamic_cast<const Peer*>(o); });
        if (!sameUser(fd) || reading >= maxConnections) {
            ::close(fd);
            continue;
        }
        auto* peer = new Peer(fd, *this);
        QTimer::singleShot(readTimeout_, peer, [peer] { peer->drop(); });
        read(peer);
    }
}

void SingleInstance::read(Peer* peer)
{
    // At most one largest frame and a byte more, which tells a frame followed by stray data
    // from a complete one.
    constexpr qsizetype limit = headerBytes + maxBodyBytes + 1;
    QByteArray& bytes = peer->bytes();
    char chunk[16384];
    while (bytes.size() < limit) {
        const ssize_t n = ::recv(peer->fd(), chunk, size_t(qMin<qsizetype>(sizeof chunk, limit - bytes.size())), 0);
        if (n > 0) {
            bytes.append(chunk, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            break;
        // The peer hung up (or failed) before sending a whole request.
        peer->drop();
        return;
    }
    const qsizetype available = bytes.size();
    if (available < headerBytes)
        return;
    if (!bytes.startsWith(QByteArray(magic, 4)) || u32At(bytes, 4) > quint32(maxBodyBytes)) {
        peer->drop();
        return;
    }
    const qsizetype frameBytes = headerBytes + u32At(bytes, 4);
    if (available < frameBytes)
        return;
    const std::optional<QStringList> paths = available == frameBytes ? decode(bytes) : std::nullopt;
    if (!paths) {
        peer->drop();
        return;
    }
    // Answer first, so the sender is released even if the request opens a modal alert here.
    ::send(peer->fd(), &acknowledgement, 1, MSG_NOSIGNAL);
    peer->drop();
    QMetaObject::invokeMethod(
        this, [this, received = *paths] { emit filesReceived(received); }, Qt::QueuedConnection);
}

}  // namespace quor
