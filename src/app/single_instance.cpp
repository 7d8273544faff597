#include "app/single_instance.h"

namespace quor {

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

QString SingleInstance::defaultName()
{
    return QStringLiteral("quor");
}

bool SingleInstance::handOver(const QStringList&)
{
    return false;
}

bool SingleInstance::listen()
{
    return true;
}

}  // namespace quor
