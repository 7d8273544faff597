// Laying recognised words out as runs of an invisible text layer.
#include "engine/ocr/text_runs.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quor::ocr {
namespace {

RecognisedLine line(std::initializer_list<std::pair<const char*, QRectF>> words)
{
    RecognisedLine out;
    for (const auto& [text, box] : words) {
        out.words.push_back({QString::fromUtf8(text), box});
        out.box = out.box.isNull() ? box : out.box.united(box);
    }
    out.baselineLeft = out.box.bottom() - 10;
    out.baselineRight = out.box.bottom() - 6;
    return out;
}

QStringList texts(const std::vector<TextRun>& runs)
{
    QStringList out;
    for (const auto& run : runs) {
        out << run.text;
    }
    return out;
}

TEST(TextRuns, ChineseJoinsWithoutSpacesAndOtherWordsGetOne)
{
    const struct {
        RecognisedLine line;
        QStringList runs;
    } cases[] = {
        {line({{"The", QRectF(0, 0, 60, 40)}, {"fox", QRectF(80, 0, 50, 40)}, {"jumps.", QRectF(150, 0, 90, 50)}}),
         {"The ", "fox ", "jumps."}},
        {line({{"扫描", QRectF(0, 0, 100, 50)}, {"件", QRectF(110, 0, 40, 50)}, {"中。", QRectF(160, 0, 90, 50)}}),
         {"扫描件中。"}},
        // Latin set tight against Chinese joins it without a space.
        {line({{"导出", QRectF(0, 0, 100, 50)}, {"PDF", QRectF(105, 0, 80, 50)}, {"文件", QRectF(190, 0, 100, 50)},
               {"and", QRectF(320, 0, 60, 50)}, {"more", QRectF(400, 0, 80, 50)}}),
         {"导出PDF文件 ", "and ", "more"}},
        // A clear gap between Chinese and Latin text is a space.
        {line({{"支持", QRectF(0, 0, 100, 50)}, {"PDF", QRectF(125, 0, 80, 50)}, {"格式", QRectF(230, 0, 100, 50)}}),
         {"支持 ", "PDF ", "格式"}},
        {line({{"一", QRectF(0, 0, 50, 50)}}), {"一"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts(textRuns(c.line)), c.runs);
    }
}

TEST(TextRuns, RunsTouchInReadingOrderEvenWhenBoxesOverlap)
{
    // The second box starts inside the first; the third is narrower than it is tall.
    const RecognisedLine l = line({{"alpha", QRectF(100, 20, 120, 40)},
                                   {"beta", QRectF(200, 20, 100, 40)},
                                   {"i", QRectF(320, 20, 1, 40)}});
    const auto runs = textRuns(l);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_DOUBLE_EQ(runs[0].left, 100);
    for (std::size_t k = 0; k + 1 < runs.size(); ++k) {
        EXPECT_GT(runs[k].width, 0);
        // Each run reaches exactly to the start of the next: no gap, no overlap.
        EXPECT_DOUBLE_EQ(runs[k].left + runs[k].width, runs[k + 1].left);
    }
    EXPECT_DOUBLE_EQ(runs[1].left, 220);  // "beta " starts where "alpha " ends...
    EXPECT_DOUBLE_EQ(runs[2].left, 320);  // ...and stretches to where "i" starts
    EXPECT_GE(runs[2].width, 4.0);        // a collapsed box still gets a usable width
    for (const auto& run : runs) {
        EXPECT_DOUBLE_EQ(run.size, 40);
        // The baseline follows the line's slope: 50 at the left end, 54 at the right.
        EXPECT_NEAR(run.baseline, 50 + 4 * (run.left - 100) / 221, 1e-9);
    }
}

TEST(TextRuns, CJKCoversIdeographsKanaHangulAndFullWidthPunctuation)
{
    for (char32_t c : {U'中', U'。', U'、', U'，', U'（', U'か', U'カ', U'한', U'\u3000', U'𠀀'}) {
        EXPECT_TRUE(isCJK(c)) << int(c);
    }
    for (char32_t c : {U'a', U'Z', U'1', U'.', U',', U'é', U'Ж', U' '}) {
        EXPECT_FALSE(isCJK(c)) << int(c);
    }
}

}  // namespace
}  // namespace quor::ocr
