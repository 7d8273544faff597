// Page text and selections: reading order, UTF-16 offsets, character boxes in page space,
// selections by range, rectangle, word, line and between two points; finding text.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"
#include "support/corpus.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

// Two pages in Helvetica 20 (advance widths known: "Hello" is 45.56 points wide, the space
// 5.56, "World" 52.22). Page 1: "Hello World" at (100, 700), "Second line here" at
// (100, 670); page 2: "Hello again" at (100, 700).
QByteArray helloPages()
{
    const QByteArray first = "BT /F1 20 Tf 100 700 Td (Hello World) Tj 0 -30 Td (Second line here) Tj ET";
    const QByteArray second = "BT /F1 20 Tf 100 700 Td (Hello again) Tj ET";
    return test::buildPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 /MediaBox [0 0 595 842]"
        " /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Type /Page /Parent 2 0 R /Contents 6 0 R >>",
        "<< /Type /Page /Parent 2 0 R /Contents 7 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        test::streamObject(first),
        test::streamObject(second),
    });
}

class PageText : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = PDFDocument::fromData(helloPages());
        ASSERT_NE(document, nullptr);
        ASSERT_EQ(document->pageCount(), 2);
        page = document->pageAt(0);
    }
    std::shared_ptr<PDFDocument> document;
    std::shared_ptr<PDFPage> page;
};

TEST_F(PageText, StringHoldsLinesInReadingOrder)
{
    EXPECT_EQ(page->string(), "Hello World\nSecond line here\n");
    EXPECT_EQ(document->pageAt(1)->string(), "Hello again\n");
    EXPECT_EQ(document->string(), "Hello World\nSecond line here\n\nHello again\n");
}

TEST_F(PageText, RangeSelectionBoxesTheWordsWhereTheyAreDrawn)
{
    auto hello = page->selectionForRange(0, 5);
    ASSERT_TRUE(hello.has_value());
    EXPECT_EQ(hello->string(), "Hello");
    ASSERT_EQ(hello->lines().size(), 1u);
    EXPECT_EQ(hello->lines()[0].start, 0);
    EXPECT_EQ(hello->lines()[0].length, 5);
    EXPECT_EQ(hello->pages(), std::vector<std::shared_ptr<PDFPage>>{page});
    const QRectF box = hello->boundsForPage(*page);
    EXPECT_NEAR(box.left(), 100, 0.1);
    EXPECT_NEAR(box.right(), 145.56, 0.1);
    EXPECT_LT(box.top(), 700);    // below the baseline (descender)
    EXPECT_GT(box.bottom(), 714);  // up to the cap height and beyond
    EXPECT_LT(box.bottom(), 725);

    auto world = page->selectionForRange(6, 5);
    ASSERT_TRUE(world.has_value());
    EXPECT_EQ(world->string(), "World");
    EXPECT_NEAR(world->boundsForPage(*page).left(), 151.12, 0.1);
    EXPECT_NEAR(world->boundsForPage(*page).right(), 203.34, 0.1);
    EXPECT_TRUE(world->boundsForPage(*document->pageAt(1)).isNull());

    // The text does not move when the page is turned or cropped.
    page->setRotation(90);
    page->setBoundsForBox({50, 50, 300, 700}, PDFBox::Crop);
    EXPECT_EQ(page->selectionForRange(6, 5)->boundsForPage(*page), world->boundsForPage(*page));

    EXPECT_FALSE(page->selectionForRange(0, 0).has_value());
    EXPECT_FALSE(page->selectionForRange(500, 3).has_value());
}

TEST_F(PageText, SelectionsSpanLinesAndSplitByLine)
{
    // "World\nSecond": the line feed belongs to no line.
    auto across = page->selectionForRange(6, 12);
    ASSERT_TRUE(across.has_value());
    EXPECT_EQ(across->string(), "World\nSecond");
    const auto lines = across->selectionsByLine();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].string(), "World");
    EXPECT_EQ(lines[1].string(), "Second");
    EXPECT_EQ(lines[1].lines()[0].start, 12);
    EXPECT_NEAR(lines[1].boundsForPage(*page).left(), 100, 0.1);
    EXPECT_LT(lines[1].boundsForPage(*page).bottom(), lines[0].boundsForPage(*page).top() + 5);
    const QRectF all = across->boundsForPage(*page);
    EXPECT_EQ(all, lines[0].boundsForPage(*page).united(lines[1].boundsForPage(*page)));
}

TEST_F(PageText, PointAndRectangleSelections)
{
    auto word = page->selectionForWordAtPoint({170, 705});
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(word->string(), "World");
    EXPECT_FALSE(page->selectionForWordAtPoint({400, 400}).has_value());

    auto line = page->selectionForLineAtPoint({110, 675});
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->string(), "Second line here");
    EXPECT_FALSE(page->selectionForLineAtPoint({100, 300}).has_value());

    // From before "Hello" to the left half of the "o" of "Second".
    auto dragged = page->selectionFromPoint({99, 705}, {138, 675});
    ASSERT_TRUE(dragged.has_value());
    EXPECT_EQ(dragged->string(), "Hello World\nSec");
    // The same run dragged backwards.
    EXPECT_EQ(page->selectionFromPoint({138, 675}, {99, 705})->string(), "Hello World\nSec");
    // Dragged past the end of the text and from above its start.
    EXPECT_EQ(page->selectionFromPoint({160, 705}, {50, 100})->string(), "World\nSecond line here");
    EXPECT_EQ(page->selectionFromPoint({300, 800}, {122, 705})->string(), "He");

    auto boxed = page->selectionForRect({95, 690, 58, 30});
    ASSERT_TRUE(boxed.has_value());
    EXPECT_EQ(boxed->string().trimmed(), "Hello");
    EXPECT_FALSE(page->selectionForRect({300, 100, 50, 50}).has_value());
}

TEST_F(PageText, FindStringIsLiteralCaseSensitiveAndGivesPages)
{
    auto hits = document->findString("Hello");
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].pages()[0], page);
    EXPECT_EQ(hits[1].pages()[0], document->pageAt(1));
    EXPECT_NEAR(hits[1].boundsForPage(*document->pageAt(1)).left(), 100, 0.1);
    EXPECT_TRUE(document->findString("hello").empty());
    EXPECT_TRUE(document->findString("").empty());
    EXPECT_EQ(document->findString("l").size(), 6u);
    auto across = document->findString("World\nSecond");
    ASSERT_EQ(across.size(), 1u);
    EXPECT_EQ(across[0].lines().size(), 2u);
}

TEST(CorpusText, TextPagesReadAsWords)
{
    auto document = test::openCorpus("004-pdflatex-4-pages/pdflatex-4-pages.pdf");
    ASSERT_NE(document, nullptr);
    for (int i = 0; i < document->pageCount(); ++i) {
        const QString text = document->pageAt(i)->string();
        EXPECT_GT(text.size(), 50) << i;
        EXPECT_TRUE(text.endsWith('\n'));
        // Mostly letters and spaces, not boxes or control characters.
        int letters = 0;
        for (QChar c : text)
            letters += (c.isLetterOrNumber() || c.isSpace() || c.isPunct()) ? 1 : 0;
        EXPECT_GT(letters, text.size() * 95 / 100);
    }
    auto minimal = test::openCorpus("001-trivial/minimal-document.pdf");
    EXPECT_TRUE(minimal->pageAt(0)->string().startsWith("Lorem ipsum dolor sit amet"));
    EXPECT_TRUE(minimal->allowsCopying());
    auto hits = minimal->findString("ipsum");
    ASSERT_GE(hits.size(), 2u);
    EXPECT_EQ(hits[0].string(), "ipsum");
}

}  // namespace
}  // namespace quor
