// Text recognition while a copy is written: it reports every page done, and a stop request
// ends it within the page being recognised, giving no bytes.
#include "ocr_fixture.h"

#include "engine/pdf_builder.h"
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"

#include <QImage>

#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace quor {
namespace {

// A document of a page with text followed by two scanned pages.
std::shared_ptr<PDFDocument> typedAndScanned()
{
    const auto document = PDFDocument::fromData(test::imageOnlyPdf(test::scanImage()));
    PDFBuilder builder;
    TextLine line;
    line.text = QStringLiteral("打字的页 A typed page");
    line.origin = QPointF(72, 700);
    builder.page(builder.addPage(QSizeF(595, 842))).add(line);
    const auto typed = builder.document();
    if (!document || !typed) {
        return nullptr;
    }
    document->insertPage(document->pageAt(0)->copy(), 1);
    document->insertPage(typed->pageAt(0)->copy(), 0);
    return document;
}

TEST(RecognitionProgress, EveryPageIsReportedInOrder)
{
    const auto document = typedAndScanned();
    ASSERT_TRUE(document);
    ASSERT_EQ(document->pageCount(), 3);
    std::vector<std::pair<int, int>> calls;
    SaveOptions options = SaveOptions::recognisingText();
    options.progress = [&](int done, int total) { calls.emplace_back(done, total); };
    ASSERT_TRUE(document->dataRepresentation(options));
    const std::vector<std::pair<int, int>> expected{{1, 3}, {2, 3}, {3, 3}};
    EXPECT_EQ(calls, expected);
}

TEST(RecognitionProgress, StopEndsRecognitionInsideThePage)
{
    const auto document = typedAndScanned();
    ASSERT_TRUE(document);
    std::stop_source stop;
    int reported = 0;
    SaveOptions options = SaveOptions::recognisingText();
    options.stop = stop.get_token();
    options.progress = [&](int, int) { ++reported; };
    // Both scans are being recognised (a few seconds each) when the stop arrives.
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        stop.request_stop();
    });
    EXPECT_FALSE(document->dataRepresentation(options));
    // Only the typed page was done: the scans were given up part way, not finished first.
    EXPECT_EQ(reported, 1);
}

}  // namespace
}  // namespace quor
