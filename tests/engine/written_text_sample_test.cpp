// The sample document Resources/FieldGuide.pdf: landscape pages, the example sentences each on
// one text line (as the engine and another viewer find them), an outline, and room on its
// second page for the example note at x 661.
#include "written_text_viewers.h"

#include "engine/pdf_document.h"
#include "engine/pdf_outline.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace quor {
namespace {

const QString kSample = QStringLiteral(QUOR_RESOURCES_DIR "/FieldGuide.pdf");

const QStringList kSentences = {
    QStringLiteral("退潮后的浅滩，是观察潮间带的好地方。"),
    QStringLiteral("半小时后再回来"),
    QStringLiteral("比较眼前的潮线和清晨的照片"),
    QStringLiteral("把这片橘红色留作今天的最后一笔"),
};

TEST(WrittenTextSample, ExampleSentencesLieEachOnOneLine)
{
    auto document = PDFDocument::fromFile(kSample);
    ASSERT_TRUE(document);
    ASSERT_FALSE(document->isEncrypted());
    for (const QString& sentence : kSentences) {
        const auto hits = document->findString(sentence);
        ASSERT_EQ(hits.size(), 1u) << sentence.toStdString();
        ASSERT_EQ(hits.front().lines().size(), 1u) << sentence.toStdString();
        EXPECT_EQ(hits.front().lines().front().text, sentence);
    }
    const QString text = test::popplerText(kSample);
    for (const QString& sentence : kSentences)
        EXPECT_TRUE(text.contains(sentence)) << sentence.toStdString();
}

TEST(WrittenTextSample, PagesAreLandscapeWithRoomForTheExampleNote)
{
    auto document = PDFDocument::fromFile(kSample);
    ASSERT_TRUE(document);
    ASSERT_GE(document->pageCount(), 3);
    for (int i = 0; i < document->pageCount(); ++i) {
        const QRectF box = document->pageAt(i)->boundsForBox(PDFBox::Crop);
        EXPECT_GT(box.width(), box.height()) << "page " << i;
    }
    const QRectF second = document->pageAt(1)->boundsForBox(PDFBox::Crop);
    EXPECT_GE(second.width(), 680);
    EXPECT_TRUE(second.contains(QRectF(661, 234, 19, 19)));

    // Every page shows something: text and drawings, not a blank page.
    for (int i = 0; i < document->pageCount(); ++i) {
        auto page = document->pageAt(i);
        EXPECT_GT(page->string().size(), 40) << "page " << i;
        const QImage image = page->render(0.5);
        test::keepImage(image, QStringLiteral("sample-page-%1").arg(i + 1));
        // The drawing panel alone covers a third of the page.
        EXPECT_GT(test::inkPixels(image, image.rect(), 245), image.width() * image.height() / 4) << "page " << i;
        EXPECT_GT(test::inkPixels(image, image.rect()), 1000) << "page " << i;
    }
}

TEST(WrittenTextSample, OutlineAndTitle)
{
    auto document = PDFDocument::fromFile(kSample);
    ASSERT_TRUE(document);
    auto root = document->outlineRoot();
    ASSERT_TRUE(root);
    ASSERT_GE(root->numberOfChildren(), 3);
    for (int i = 0; i < root->numberOfChildren(); ++i) {
        auto entry = root->childAt(i);
        EXPECT_FALSE(entry->label().value_or(QString()).isEmpty());
        EXPECT_EQ(entry->destinationPage(), document->pageAt(i));
    }
    QProcess info;
    info.start("pdfinfo", {kSample});
    ASSERT_TRUE(info.waitForFinished());
    EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("海岸观察手册")));
}

}  // namespace
}  // namespace quor
