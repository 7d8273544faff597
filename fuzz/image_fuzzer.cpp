// Fuzz target: importing a photograph or picture file as a page and saving a copy. The bytes
// are written to a memory-backed folder under an image name and imported as a one-page
// document (JPEG header reading, decoding by format, HEIC conversion), the page is drawn small
// and a verified copy is written and removed again. A refusal (PaperError, FileSystemError)
// is an expected outcome; a crash, leak, hang or undefined behaviour is not.
// Threading: libFuzzer calls the target on one thread; that thread owns the engine context.
#include "fuzz_support.h"
#include "io/document_io.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // The format comes from the bytes; the name only marks the file as a picture.
    const QString folder = quor::fuzz::scratchFolder(QStringLiteral("image"));
    const QString input = QDir(folder).filePath(QStringLiteral("picture.jpg"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return 0;
    }
    quor::fuzz::drawAndCopy(folder, [&] {
        return std::make_unique<quor::DocumentSession>(quor::DocumentIO::importFile(input), input);
    }, false);
    return 0;
}
