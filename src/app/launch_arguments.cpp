/*
 * Resolves launch arguments one at a time, taking file: URIs through QUrl and everything else as a
 * path against the current working folder. Files are not checked for existence.
 */
#include "app/launch_arguments.h"

#include <QFileInfo>
#include <QUrl>

namespace quor {

QString localPathFromArgument(const QString& argument)
{
    if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        QUrl url(argument);
        // Only URIs of this machine name a file here; file://otherhost/... is left as written.
        const QString host = url.host();
        if (!url.isValid() || !url.isLocalFile()
            || !(host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0))
            return argument;
        url.setHost(QString());
        return QFileInfo(url.toLocalFile()).absoluteFilePath();
    }
    return QFileInfo(argument).absoluteFilePath();
}

QStringList localPathsFromArguments(const QStringList& arguments)
{
    QStringList paths;
    for (const QString& argument : arguments) {
        if (!argument.isEmpty())
            paths << localPathFromArgument(argument);
    }
    return paths;
}

}  // namespace quor
