// Chinese text in fonts the file names but does not embed: the engine answers them from
// the system's CJK fonts, so the glyphs are drawn and the text reads back.
#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "support/corpus.h"
#include "support/engine_images.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

// A 300 x 200 page: "中文" in the Adobe-GB1 font STSong-Light (a CID font by collection)
// at y = 140, and "汉字" in a TrueType CID font named SimSun at y = 60; neither embedded.
QByteArray nonEmbeddedChinese()
{
    const QByteArray content = "BT /F1 40 Tf 20 140 Td <4E2D6587> Tj ET\n"
                               "BT /F2 40 Tf 20 60 Td <6C495B57> Tj ET";
    return test::buildPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200]"
        " /Resources << /Font << /F1 4 0 R /F2 5 0 R >> >> /Contents 6 0 R >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /STSong-Light /Encoding /UniGB-UCS2-H"
        " /DescendantFonts [7 0 R] >>",
        "<< /Type /Font /Subtype /Type0 /BaseFont /SimSun /Encoding /UniGB-UCS2-H"
        " /DescendantFonts [8 0 R] >>",
        test::streamObject(content),
        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /STSong-Light"
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 4 >> /FontDescriptor 9 0 R >>",
        "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /SimSun"
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (GB1) /Supplement 2 >> /FontDescriptor 10 0 R >>",
        "<< /Type /FontDescriptor /FontName /STSong-Light /Flags 6 /FontBBox [0 -200 1000 900]"
        " /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>",
        "<< /Type /FontDescriptor /FontName /SimSun /Flags 6 /FontBBox [0 -200 1000 900]"
        " /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>",
    });
}

TEST(ChineseFonts, NonEmbeddedChineseFontsDrawVisibleGlyphs)
{
    auto document = PDFDocument::fromData(nonEmbeddedChinese());
    ASSERT_NE(document, nullptr);
    auto page = document->pageAt(0);
    ASSERT_NE(page, nullptr);
    const QImage image = page->render(2.0);
    test::saveForViewing(image, "cjk-non-embedded");
    ASSERT_EQ(image.size(), QSize(600, 400));
    // Each line: two 40-point glyphs from x = 20, baseline at y (page space) = 140 and 60;
    // in the 2x image y runs down from 400.
    const QRect first(40, 400 - 2 * (140 + 36), 2 * 80, 2 * 44);
    const QRect second(40, 400 - 2 * (60 + 36), 2 * 80, 2 * 44);
    EXPECT_GT(test::inkPixels(image, first), 600);
    EXPECT_GT(test::inkPixels(image, second), 600);
    // Glyphs, not filled boxes: most of each line's area stays white.
    EXPECT_LT(test::inkPixels(image, first), first.width() * first.height() / 2);
    // Nothing right of the two glyphs.
    EXPECT_EQ(test::inkPixels(image, QRect(220, 0, 380, 400)), 0);

    EXPECT_EQ(page->string(), QString::fromUtf8("中文\n汉字\n"));
}

}  // namespace
}  // namespace quor
