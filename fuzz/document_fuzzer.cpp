// Fuzz target: the whole path a document file takes when a user opens it and saves a copy.
// Bytes are read as a document, the session is built from it (pages, marks, outline), the
// first page is drawn small, its text is extracted and a verified copy of the whole document
// is written to a memory-backed folder and removed again. A refusal (PaperError,
// FileSystemError) is an expected outcome; a crash, leak, hang or undefined behaviour is not.
// Threading: libFuzzer calls the target on one thread; that thread owns the engine context.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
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
#include <cstdlib>
#include <memory>

namespace {

// Where copies are written: a RAM folder when the system has one, so writing costs no disk.
QString copyFolder()
{
    static const QString folder = [] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists()
            ? QStringLiteral("/dev/shm")
            : QDir::tempPath();
        const QString path = QDir(base).filePath(
            QStringLiteral("quor-fuzz-") + QString::number(QCoreApplication::applicationPid()));
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

// Draw scale for the first page: about 120 pixels across an A4 page.
constexpr double kSmallScale = 0.2;
// Pixel budget for that drawing, so a page claiming a huge box is refused, not drawn.
constexpr qint64 kMaxPixels = 4'000'000;

void exercise(const QByteArray& bytes)
{
    std::shared_ptr<quor::PDFDocument> document = quor::PDFDocument::fromData(bytes);
    if (!document || document->isEncrypted() || document->pageCount() < 1)
        return;
    const QString target = QDir(copyFolder()).filePath(
        QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pdf"));
    try {
        quor::DocumentSession session(document, QDir(copyFolder()).filePath(QStringLiteral("in.pdf")));
        const std::shared_ptr<quor::PDFPage>& first = session.pages().front()->pdf();
        (void)first->render(kSmallScale, kMaxPixels);
        (void)first->string();
        session.writeCopy(target);
    } catch (const quor::PaperError&) {
    } catch (const quor::FileSystemError&) {
    }
    QFile::remove(target);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Offscreen so that fonts and images work without a display, as in the tests.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    exercise(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
