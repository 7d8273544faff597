// The standard form of a file location, used to compare the document's source files with the
// target of a copy: an absolute path without "." and ".." components, with symbolic links
// resolved in the part of the path that exists. Threading: any thread. Nothing throws.
#pragma once

#include <QString>

namespace quor::model_detail {

QString standardLocation(const QString& path);

}  // namespace quor::model_detail
