// What the fuzz targets share: a scratch folder in memory-backed storage, the small drawing of
// the first page, the verified copy that is written and removed again, and the libFuzzer
// initialisation (a Qt application on the offscreen platform, as in the tests). A refusal
// (PaperError, FileSystemError) is an expected outcome of an input; a crash, leak, hang or
// undefined behaviour is not.
// Threading: libFuzzer calls the targets on one thread; that thread owns the engine context.
#pragma once

#include "engine/pdf_page.h"
#include "io/paper_error.h"
#include "model/document_session.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>

namespace quor::fuzz {

// Draw scale for the first page: about 120 pixels across an A4 page.
inline constexpr double kSmallScale = 0.2;
// Pixel budget for that drawing, so a page claiming a huge box is refused, not drawn.
inline constexpr qint64 kMaxPixels = 4'000'000;

// A folder of this process for the target's files, in /dev/shm when the system has it, so
// writing costs no disk. One name per process: the first call fixes it.
inline QString scratchFolder(const QString& name)
{
    static const QString folder = [&name] {
        const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm")
                                                                        : QDir::tempPath();
        const QString path = QDir(base).filePath(
            QStringLiteral("quor-fuzz-") + name + QLatin1Char('-')
            + QString::number(QCoreApplication::applicationPid()));
        QDir().mkpath(path);
        return path;
    }();
    return folder;
}

// Builds a session with makeSession, draws its first page small (and extracts its text when
// asked), then writes a verified copy into the folder and removes it again.
inline void drawAndCopy(const QString& folder,
                        const std::function<std::unique_ptr<DocumentSession>()>& makeSession,
                        bool extractText)
{
    const QString target = QDir(folder).filePath(
        QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".pdf"));
    try {
        const std::unique_ptr<DocumentSession> session = makeSession();
        if (!session || session->pages().empty())
            return;
        const std::shared_ptr<PDFPage>& first = session->pages().front()->pdf();
        (void)first->render(kSmallScale, kMaxPixels);
        if (extractText)
            (void)first->string();
        session->writeCopy(target);
    } catch (const PaperError&) {
    } catch (const FileSystemError&) {
    }
    QFile::remove(target);
}

}  // namespace quor::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}
