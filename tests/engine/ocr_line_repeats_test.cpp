// Lines read twice are kept once, and lines that merely touch or sit side by side are all kept.
#include "engine/ocr/line_repeats.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace quor::ocr {
namespace {

// A reading of one line whose whole text is a single word filling the line's box. Boxes are given
// as left, top, width and height, so {10, 150, 1300, 240} spans y 150 to 390.
LineReading reading(const QRectF& box, const QString& text, float confidence)
{
    LineReading result;
    result.line.box = box;
    // Both ends of the baseline get the same height, so the line is level.
    result.line.baselineLeft = result.line.baselineRight = box.bottom();
    result.line.words.push_back({text, box});
    result.confidence = confidence;
    return result;
}

// Each case compares what is kept, in order. The line read twice shares 238 of its 240 units of
// height and the reading at 79 beats the one at 73, while the neighbouring rows share only 40 of
// the first row's 100 and both stay.
TEST(LineRepeats, ALineReadTwiceIsKeptOnceAndNeighboursStay)
{
    const struct {
        const char* name;
        std::vector<LineReading> readings;
        QStringList kept;
    } cases[] = {
        {"the same line twice: the more confident reading stays, in the first's place",
         {reading({0, 0, 900, 90}, QStringLiteral("面。"), 90),
          reading({10, 150, 1300, 240}, QStringLiteral("人开始印下一箱箱新鲜的鱼是。"), 73),
          reading({0, 300, 900, 390}, QStringLiteral("远处传来汽笛声"), 89),
          reading({12, 152, 1302, 242}, QStringLiteral("人开始卸下一箱箱新鲜的鱼虾。"), 79)},
         {QStringLiteral("面。"), QStringLiteral("人开始卸下一箱箱新鲜的鱼虾。"),
          QStringLiteral("远处传来汽笛声")}},
        {"a piece inside a longer reading of its row: the longer one stays",
         {reading({0, 0, 180, 90}, QStringLiteral("仔"), 0),
          reading({0, 0, 1300, 92}, QStringLiteral("仔细观察着水深和潮汐的变化。"), 94)},
         {QStringLiteral("仔细观察着水深和潮汐的变化。")}},
        {"as many characters and as confident: the first stays",
         {reading({0, 0, 500, 50}, QStringLiteral("海港灯塔"), 80),
          reading({0, 5, 500, 55}, QStringLiteral("海港灯培"), 80)},
         {QStringLiteral("海港灯塔")}},
        // The boxes of leaning lines overlap their neighbours' by less than half.
        {"neighbouring rows that overlap a little",
         {reading({0, 0, 1400, 100}, QStringLiteral("第一行"), 90),
          reading({0, 60, 1400, 160}, QStringLiteral("第二行"), 90)},
         {QStringLiteral("第一行"), QStringLiteral("第二行")}},
        {"pieces of one row side by side",
         {reading({0, 0, 300, 90}, QStringLiteral("面。"), 92),
          reading({380, 0, 1500, 90}, QStringLiteral("渔船陆续靠岸"), 59)},
         {QStringLiteral("面。"), QStringLiteral("渔船陆续靠岸")}},
        {"nothing read", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList kept;
        // With nothing read this loop has no turns, and kept stays empty as expected.
        for (const LineReading& line : withoutRepeats(c.readings)) {
            // front() needs a word to be there, so a wrong count ends the test here.
            ASSERT_EQ(line.line.words.size(), 1u);
            kept.push_back(line.line.words.front().text);
        }
        // List equality also checks order, so a survivor in the wrong place fails too.
        EXPECT_EQ(kept, c.kept);
    }
}

}  // namespace
}  // namespace quor::ocr
