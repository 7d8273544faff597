// Fuzz target: importing a photograph or picture file as a page and saving a copy. The bytes
// are written to a memory-backed folder under an image name and imported as a one-page
// document (JPEG header reading, decoding by format, HEIC conversion), the page is drawn small
// and a verified copy is written and removed again. A refusal (PaperError, FileSystemError)
// is an expected outcome; a crash, leak, hang or undefined behaviour is not.
// Threading: libFuzzer calls the target on one thread; that thread owns the engine context.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "io/document_io.h"
#include "io/paper_error.h"
#include "model/document_session.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

QString workFolder()
{
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm")
            : QDir::tempPath();
        const QString path = QDir(base).filePath(
            QStringLiteral("quor-fuzz-image-") + QString::number(QCoreApplication::applicationPid()));
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

constexpr double kSmallScale = 0.2;
constexpr qint64 kMaxPixels = 4'000'000;

void exercise(const QByteArray& bytes)
{
    // The format comes from the bytes; the name only marks the file as a picture.
    const QString input = QDir(workFolder()).filePath(QStringLiteral("picture.jpg"));
    const QString target = QDir(workFolder()).filePath(
        QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pdf"));
    {
        QFile file(input);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            return;
    }
    try {
        std::shared_ptr<quor::PDFDocument> document = quor::DocumentIO::importFile(input);
        quor::DocumentSession session(document, input);
        const std::shared_ptr<quor::PDFPage>& page = session.pages().front()->pdf();
        (void)page->render(kSmallScale, kMaxPixels);
        session.writeCopy(target);
    } catch (const quor::PaperError&) {
    } catch (const quor::FileSystemError&) {
    }
    QFile::remove(target);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    exercise(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
