// Fuzz target: the whole path a document file takes when a user opens it and saves a copy.
// Bytes are read as a document, the session is built from it (pages, marks, outline), the
// first page is drawn small, its text is extracted and a verified copy of the whole document
// is written to a memory-backed folder and removed again. A refusal (PaperError,
// FileSystemError) is an expected outcome; a crash, leak, hang or undefined behaviour is not.
// Threading: libFuzzer calls the target on one thread; that thread owns the engine context.
#include "engine/pdf_document.h"
#include "fuzz_support.h"

#include <QByteArray>
#include <QDir>

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::shared_ptr<quor::PDFDocument> document = quor::PDFDocument::fromData(bytes);
    if (!document || document->isEncrypted() || document->pageCount() < 1)
        return 0;
    const QString folder = quor::fuzz::scratchFolder(QStringLiteral("document"));
    quor::fuzz::drawAndCopy(folder, [&] {
        return std::make_unique<quor::DocumentSession>(
            document, QDir(folder).filePath(QStringLiteral("in.pdf")));
    }, true);
    return 0;
}
