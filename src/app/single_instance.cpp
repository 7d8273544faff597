#include "app/single_instance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>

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

void drop(QLocalSocket* socket)
{
    socket->abort();
    socket->deleteLater();
}

}  // namespace

QString SingleInstance::defaultName()
{
    return QStringLiteral("quor-") + QString::number(::getuid());
}

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent),
      path_(name.startsWith(QLatin1Char('/')) ? name : runtimeFolder() + QLatin1Char('/') + name)
{
}

SingleInstance::~SingleInstance() = default;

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

    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(connectTimeout))
        return false;
    socket.write(encode(absolute));
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(writeTimeout))
            return false;
    }
    const QDeadlineTimer deadline(acknowledgementTimeout);
    while (socket.bytesAvailable() < 1) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == acknowledgement;
}

bool SingleInstance::listen()
{
    if (isListening())
        return true;
    // Two instances starting at once take turns, so the later one finds the earlier listening
    // instead of removing its socket.
    QLockFile lock(path_ + QStringLiteral(".lock"));
    lock.tryLock(2000);

    {
        QLocalSocket probe;
        probe.connectToServer(path_);
        if (probe.waitForConnected(connectTimeout)) {
            probe.abort();
            return false;
        }
    }
    // Nobody answers: whatever socket file is left belongs to an instance that ended.
    QLocalServer::removeServer(path_);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path_)) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::accept);
    server_ = server;
    return true;
}

bool SingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        const auto reading = server_->findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly);
        if (reading.size() > maxConnections) {
            drop(socket);
            continue;
        }
        // The socket's buffer holds one largest frame and a byte more, which tells a frame
        // followed by stray data from a complete one.
        socket->setReadBufferSize(headerBytes + maxBodyBytes + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(readTimeout_, socket, [socket] { drop(socket); });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket* socket)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    const qsizetype available = socket->bytesAvailable();
    if (available < headerBytes)
        return;
    const QByteArray header = socket->peek(headerBytes);
    if (!header.startsWith(QByteArray(magic, 4)) || u32At(header, 4) > quint32(maxBodyBytes)) {
        drop(socket);
        return;
    }
    const qsizetype frameBytes = headerBytes + u32At(header, 4);
    if (available < frameBytes)
        return;
    const std::optional<QStringList> paths =
        available == frameBytes ? decode(socket->read(frameBytes)) : std::nullopt;
    if (!paths) {
        drop(socket);
        return;
    }
    // Answer first, so the sender is released even if the request opens a modal alert here.
    socket->write(&acknowledgement, 1);
    socket->disconnectFromServer();
    QMetaObject::invokeMethod(
        this, [this, received = *paths] { emit filesReceived(received); }, Qt::QueuedConnection);
}

}  // namespace quor
