#include "model/file_location.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace quor::model_detail {

QString standardLocation(const QString& path)
{
    QString clean = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // Resolve links in the longest prefix that exists; the rest (a file not yet written, a
    // folder not yet made) is kept as it is.
    QStringList rest;
    QString prefix = clean;
    while (!prefix.isEmpty()) {
        const QFileInfo info(prefix);
        if (info.exists()) {
            QString resolved = info.canonicalFilePath();
            if (resolved.isEmpty())
                break;
            for (auto it = rest.crbegin(); it != rest.crend(); ++it)
                resolved += (resolved.endsWith('/') ? "" : "/") + *it;
            return resolved;
        }
        const int slash = prefix.lastIndexOf('/');
        if (slash < 0)
            break;
        rest.append(prefix.mid(slash + 1));
        prefix = slash == 0 ? QStringLiteral("/") : prefix.left(slash);
    }
    return clean;
}

}  // namespace quor::model_detail
