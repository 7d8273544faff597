// The files a launch names: plain paths (relative to the working folder of the process that was
// started) and the file:// URIs a file manager or a desktop entry hands over, percent-encoded
// spaces and Chinese names included. Each becomes an absolute local path; anything else is kept
// as written, so that opening it fails with the usual "can't open" alert instead of vanishing.
// Threading: any. Nothing throws.
#pragma once

#include <QString>
#include <QStringList>

namespace quor {

QString localPathFromArgument(const QString& argument);
QStringList localPathsFromArguments(const QStringList& arguments);

}  // namespace quor
