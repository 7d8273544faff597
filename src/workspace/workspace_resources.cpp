/*
 * Finds the folder that holds the application's resources and picks the sample document in it. A
 * folder given to setDirectory wins; while that choice is empty, a default worked out from the
 * running executable is used. directory, report and sample look the choice up on each call,
 * whereas directoryBeside and sampleBeside work from their argument alone and never read it.
 */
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
    // Worked out once, on the first call, which therefore needs a running QCoreApplication to know
    // the executable's path.
    static const QString folder = directoryBeside(QCoreApplication::applicationFilePath());
    return folder;
}

QString sampleIn(const QString& folder)
{
    const QString report = folder + QStringLiteral("/Report.pdf");
    if (QFileInfo(report).isFile())
        return report;
    return folder + QStringLiteral("/FieldGuide.pdf");
}

}  // namespace

QString directoryBeside(const QString& executable)
{
    // In the build tree: the executable's path without its last two components (the file and
    // its folder), then "Resources". Installed: <prefix>/share/quor beside <prefix>/bin.
    const QString built = standardPath(executable + QStringLiteral("/../../Resources"));
    const QString installed = standardPath(executable + QStringLiteral("/../../share/quor"));
    if (!QFileInfo(built + QStringLiteral("/FieldGuide.pdf")).isFile()
        && QFileInfo(installed + QStringLiteral("/FieldGuide.pdf")).isFile())
        return installed;
    return built;
}

QString sampleBeside(const QString& executable)
{
    return sampleIn(directoryBeside(executable));
}

QString standardPath(const QString& path)
{
    // cleanPath works on the text alone, so "/b/bin/quor/../../Resources" becomes "/b/Resources"
    // although quor is a file.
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
    return sampleIn(directory());
}

}  // namespace quor::WorkspaceResources
