// SingleInstance: one running Quor per user session. A program that starts while another runs
// hands its files over to the running one and ends; the running one listens on a local socket
// and announces every request it receives.
//
// The socket lives in the user's runtime folder (made 0700 when this creates it), is the
// owner's alone, and a peer of another user is refused when it connects. A request is one frame:
//     "QUO1" | u32 body length | body,   body = u32 count | count x (u32 length | UTF-8 path)
// with every number big-endian. The frame is bounded (maxBodyBytes, maxPaths, maxPathBytes),
// every path is absolute and an empty list means "bring the window forward". The listener
// answers a complete, well-formed request with one acknowledgement byte; anything else (wrong
// magic, a length past the bounds, a count or length that does not fill the body exactly,
// invalid UTF-8, a relative path) is dropped and the peer disconnected, and a peer that stops
// sending is disconnected after readTimeout, so no peer can crash or stall the application.
//
// Ownership: a QObject; it owns its listening socket (and removes its file) and the connections
// it is reading.
// Threading: listen() and filesReceived on the thread that owns the object (the UI thread);
// handOver() blocks for at most a few seconds and may run on any thread. Nothing throws.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace quor {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype maxBodyBytes = 1 << 20;
    static constexpr quint32 maxPaths = 1024;
    static constexpr quint32 maxPathBytes = 16384;
    static constexpr int maxConnections = 16;

    // The socket name of the current user: "quor-" followed by the user id.
    static QString defaultName();

    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket's path in the user's runtime folder.
    QString serverPath() const { return path_; }

    // Sends the paths to the running instance, each made absolute against this process's
    // working folder; an empty list asks it only to come forward. True once the running
    // instance acknowledged the request; false when none runs or it did not answer in time.
    bool handOver(const QStringList& paths) const;

    // Becomes the running instance: removes a socket that nobody answers on any more and
    // listens. False when another instance answers on the socket or listening fails.
    bool listen();
    bool isListening() const;

    // How long a connected peer may take to send its whole request (milliseconds).
    void setReadTimeout(int milliseconds) { readTimeout_ = milliseconds; }

    // The request frame for these (already absolute) paths.
    static QByteArray encode(const QStringList& paths);
    // The paths of a complete frame, or nullopt when it is malformed or out of bounds.
    static std::optional<QStringList> decode(const QByteArray& frame);

signals:
    // A request that another instance handed over: absolute paths, possibly none.
    void filesReceived(const QStringList& paths);

private:
    class Peer;
    void accept();
    void read(Peer* peer);

    QString path_;
    int listener_ = -1;  // the listening socket, -1 until listen() succeeds
    int readTimeout_ = 5000;
};

}  // namespace quor
