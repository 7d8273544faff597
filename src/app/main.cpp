// Quor's entry point. The main window is not built yet; until it is, the program opens the
// document named on the command line (or the built-in sample) and reports what it read.
#include "io/document_io.h"
#include "io/paper_error.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QString path = argc > 1 ? QString::fromLocal8Bit(argv[1])
                            : QFileInfo(QCoreApplication::applicationDirPath() + "/../Resources/FieldGuide.pdf")
                                  .absoluteFilePath();
    try {
        auto doc = quor::DocumentIO::read(path);
        std::printf("%s: %d pages\n", qPrintable(QFileInfo(path).fileName()), doc->pageCount());
    } catch (const quor::PaperError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
