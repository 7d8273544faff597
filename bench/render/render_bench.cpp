// Renders pages of a PDF through the engine, the way the canvas and the image export do
// (crop box, rotation and annotations, RGB on white), and prints the time it took.
// Usage: bench_render <pdf> [renders = every page once] [dpi = 144]
// Pages are taken in order and the document is started again from its first page until the
// number of renders is reached. Output: "<renders> pages in <seconds> s", the time from
// reading the file to the last page drawn.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <pdf> [renders] [dpi]\n", argv[0]);
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    auto document = quor::PDFDocument::fromFile(QString::fromLocal8Bit(argv[1]));
    if (!document || document->pageCount() < 1) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    const int count = document->pageCount();
    const int renders = argc > 2 ? std::atoi(argv[2]) : count;
    const double dpi = argc > 3 ? std::atof(argv[3]) : 144.0;
    long long pixels = 0;
    for (int i = 0; i < renders; ++i) {
        auto page = document->pageAt(i % count);
        const QImage image = page ? page->render(dpi / 72.0) : QImage();
        if (image.isNull()) {
            std::fprintf(stderr, "page %d did not render\n", i % count + 1);
            return 1;
        }
        pixels += static_cast<long long>(image.width()) * image.height();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d pages in %.3f s (%.1f Mpixel)\n", renders, seconds, pixels / 1e6);
    return 0;
}
