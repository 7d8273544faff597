// Two documents used on two threads at once, each on its own engine context.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <thread>

namespace quor {
namespace {

// Both lists run in page order with one entry per page. An empty Result also stands for failure.
struct Result {
    QStringList texts;
    QList<QByteArray> images;  // hashes of the rendered pixels
};

// Round 0 records each page; later rounds reopen the file and compare with that record. A failed
// open or a difference returns an empty Result, so no gtest check has to run inside a thread.
Result readAll(const QString& path, int rounds)
{
    Result result;
    for (int round = 0; round < rounds; ++round) {
        auto document = test::openCorpus(path);
        if (!document)
            return {};
        for (int i = 0; i < document->pageCount(); ++i) {
            auto page = document->pageAt(i);
            const QImage image = page->render(0.5);
            QByteArray pixels;
            // Rows are copied one by one at three bytes per pixel, because QImage may pad scan
            // lines and padding bytes must not reach the hash.
            for (int y = 0; y < image.height(); ++y)
                pixels.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 3);
            if (round == 0) {
                result.texts.append(page->string());
                result.images.append(QCryptographicHash::hash(pixels, QCryptographicHash::Sha1));
            } else if (result.texts[i] != page->string()
                       || result.images[i] != QCryptographicHash::hash(pixels, QCryptographicHash::Sha1)) {
                return {};
            }
        }
    }
    return result;
}

TEST(Threads, TwoDocumentsRenderAndReadTextOnTwoThreadsAtOnce)
{
    const QString a = "004-pdflatex-4-pages/pdflatex-4-pages.pdf";
    const QString b = "026-latex-multicolumn/multicolumn.pdf";
    const Result expectedA = readAll(a, 1);
    const Result expectedB = readAll(b, 1);
    // Without these counts, an empty expected Result would equal an empty failed one and the test
    // would pass.
    ASSERT_EQ(expectedA.texts.size(), 4);
    ASSERT_EQ(expectedB.texts.size(), 3);

    Result gotA, gotB;
    // Each thread writes only its own Result, which is read after both joins.
    std::thread first([&] { gotA = readAll(a, 3); });
    std::thread second([&] { gotB = readAll(b, 3); });
    first.join();
    second.join();
    EXPECT_TRUE(gotA.texts == expectedA.texts);
    EXPECT_TRUE(gotA.images == expectedA.images);
    EXPECT_TRUE(gotB.texts == expectedB.texts);
    EXPECT_TRUE(gotB.images == expectedB.images);
}

}  // namespace
}  // namespace quor
