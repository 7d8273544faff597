// PaperError, FileSystemError and the localisation lookup.
#include "io/paper_error.h"

#include <QCoreApplication>

namespace quor {

PaperError::PaperError(const QString& message)
    : message_(localized(message)), utf8_(message_.toStdString())
{
}

FileSystemError::FileSystemError(const QString& description, int code)
    : message_(description), utf8_(description.toStdString()), code_(code)
{
}

QString localized(const char* text)
{
    // Works without an application object too: translate then simply gives the text back.
    return QCoreApplication::translate("Quor", text);
}

QString localized(const QString& text)
{
    const QByteArray key = text.toUtf8();
    return QCoreApplication::translate("Quor", key.constData());
}

}  // namespace quor
