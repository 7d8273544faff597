// Written colours: a colour read from a file's numbers and the same colour handed over as a
// QColor (annotation colours come from the model) must write the same digits, and the digits
// must stay those QColor gave when the engine kept its colours as QColor (files written before
// compare equal).
#include "engine/detail/pdf_rgb.h"
#include "engine/detail/pdf_rgb_qcolor.h"

#include <gtest/gtest.h>

namespace quor::detail {
namespace {

void expectSame(const PdfRgb& rgb, const QColor& color)
{
    const QColor expected = color.toRgb();
    EXPECT_EQ(rgb.red8(), expected.red());
    EXPECT_EQ(rgb.green8(), expected.green());
    EXPECT_EQ(rgb.blue8(), expected.blue());
    EXPECT_EQ(rgb.redF(), expected.redF());
    EXPECT_EQ(rgb.greenF(), expected.greenF());
    EXPECT_EQ(rgb.blueF(), expected.blueF());
    EXPECT_EQ(pdfRgbOf(color), rgb);
}

TEST(PdfRgb, ComponentsRoundAsQColorDoes)
{
    // Grey and RGB over a fine grid of numbers as files write them (three and six decimals).
    for (int i = 0; i <= 1000; ++i) {
        const float v = float(i) / 1000.0f;
        SCOPED_TRACE(i);
        expectSame(PdfRgb::fromGray(v), QColor::fromRgbF(v, v, v));
        expectSame(PdfRgb::fromUnit(v, 1.0f - v, 0.784314f), QColor::fromRgbF(v, 1.0f - v, 0.784314f));
    }
    // CMYK turned into RGB.
    for (int c = 0; c <= 10; ++c)
        for (int m = 0; m <= 10; m += 2)
            for (int k = 0; k <= 10; ++k) {
                const float cf = c / 10.0f, mf = m / 10.0f, yf = 0.35f, kf = k / 10.0f;
                SCOPED_TRACE(testing::Message() << cf << ' ' << mf << ' ' << yf << ' ' << kf);
                expectSame(PdfRgb::fromCmyk(cf, mf, yf, kf), QColor::fromCmykF(cf, mf, yf, kf));
            }
    // Every 16-bit component survives the way to QColor and back.
    for (int v = 0; v <= 0xffff; ++v) {
        const PdfRgb rgb{std::uint16_t(v), std::uint16_t(0xffff - v), 0};
        ASSERT_EQ(pdfRgbOf(toQColor(rgb)), rgb) << v;
        ASSERT_EQ(rgb.red8(), toQColor(rgb).red()) << v;
    }
}

TEST(PdfRgb, NumbersOutsideTheRangeAreClamped)
{
    EXPECT_EQ(PdfRgb::fromUnit(-0.5f, 1.5f, 2.0f), PdfRgb::fromUnit(0, 1, 1));
    EXPECT_EQ(PdfRgb::fromCmyk(0, 0, 0, 3.0f), PdfRgb::black());
    EXPECT_EQ(PdfRgb::fromGray(-1.0f), PdfRgb::black());
}

}  // namespace
}  // namespace quor::detail
