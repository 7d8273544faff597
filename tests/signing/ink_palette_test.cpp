// The hexadecimal colour constructor and the two fixed palettes.
#include "signing/color_hex.h"
#include "signing/ink_palette.h"

#include <gtest/gtest.h>

#include <vector>

namespace quor {
namespace {

// Each channel is checked both as a fraction and as an integer. 0xFFD54A splits into 0xFF = 255,
// 0xD5 = 213 and 0x4A = 74.
TEST(ColorFromHex, SplitsTheNumberIntoOpaqueSrgbComponents)
{
    const QColor color = colorFromHex(0xFFD54A);
    // QColor's equality also compares the colour model, so a colour with the right channels in
    // another model would fail here.
    EXPECT_EQ(color, color.toRgb());  // plain 8-bit-per-channel RGB, not an extended colour
    EXPECT_DOUBLE_EQ(color.redF(), 255.0 / 255.0);
    EXPECT_FLOAT_EQ(color.greenF(), float(213.0 / 255.0));
    EXPECT_FLOAT_EQ(color.blueF(), float(74.0 / 255.0));
    EXPECT_EQ(color.alphaF(), 1.0f);
    EXPECT_EQ(color.red(), 255);
    EXPECT_EQ(color.green(), 213);
    EXPECT_EQ(color.blue(), 74);

    // The number carries no alpha, so even 0x000000 must come out opaque. 0x010203 has a different
    // value in each channel, which exposes swapped channels.
    EXPECT_EQ(colorFromHex(0x000000).rgba(), qRgba(0, 0, 0, 255));
    EXPECT_EQ(colorFromHex(0x010203).rgba(), qRgba(1, 2, 3, 255));
}

TEST(InkPalette, ListsTheColoursInTableOrder)
{
    struct Entry {
        const char* title;
        QRgb rgb;
    };
    const std::vector<Entry> inks{{"墨黑", 0x192F3C}, {"深蓝", 0x1A54A5}, {"暗红", 0xA43131}};
    const std::vector<Entry> highlights{{"黄色", 0xFFD54A},
                                        {"绿色", 0x65D7A5},
                                        {"蓝色", 0x6AB9F7},
                                        {"粉色", 0xFF9187},
                                        {"橙色", 0xF4AB56}};

    // A failed ASSERT leaves only this lambda: a list of the wrong size is never indexed, and the
    // other list is still checked.
    auto check = [](const QList<ColorOption>& list, const std::vector<Entry>& expected) {
        ASSERT_EQ(size_t(list.size()), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(list[qsizetype(i)].title(), QString::fromUtf8(expected[i].title)) << i;
            // rgba() includes alpha, the table does not: 0x192F3C is compared as 0xFF192F3C.
            EXPECT_EQ(list[qsizetype(i)].color().rgba(), expected[i].rgb | 0xFF000000u) << i;
        }
    };
    check(InkPalette::inks(), inks);
    check(InkPalette::highlights(), highlights);

    // Built once: every caller sees the same list.
    EXPECT_EQ(&InkPalette::inks(), &InkPalette::inks());
    EXPECT_EQ(&InkPalette::highlights(), &InkPalette::highlights());
}

}  // namespace
}  // namespace quor
