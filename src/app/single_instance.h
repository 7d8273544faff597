// SingleInstance: one running Quor per user session (placeholder until it lands).
#pragma once

#include <QObject>
#include <QStringList>

namespace quor {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    static QString defaultName();
    bool handOver(const QStringList& paths);
    bool listen();

signals:
    void filesReceived(const QStringList& paths);

private:
    QString name_;
};

}  // namespace quor
