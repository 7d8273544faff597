#include "workspace/workspace_resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace quor::WorkspaceResources {

namespace {

QString& chosenDirectory()
{
    static QString folder;
    return folder;
}

QString defaultDirectory()
{
    // The executable's path without its last two components (the file and its folder).
    static const QString folder = standardPath(QCoreApplication::applicationFilePath()
                                               + QStringLiteral("/../../Resources"));
    return folder;
}

}  // namespace

QString standardPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString directory()
{
    const QString& chosen = chosenDirectory();
    return chosen.isEmpty() ? defaultDirectory() : chosen;
}

void setDirectory(const QString& folder)
{
    chosenDirectory() = folder.isEmpty() ? QString() : standardPath(folder);
}

std::optional<QString> report()
{
    const QString path = directory() + QStringLiteral("/Report.pdf");
    if (QFileInfo(path).isFile())
        return path;
    return std::nullopt;
}

QString sample()
{
    if (std::optional<QString> path = report())
        return *path;
    return directory() + QStringLiteral("/FieldGuide.pdf");
}

}  // namespace quor::WorkspaceResources
