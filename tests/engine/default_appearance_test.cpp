// The free-text default appearance string: the font and colour the program reads back
// from annotations written by itself and by other programs.
#include "engine/detail/default_appearance.h"
#include "engine/detail/pdf_rgb_qcolor.h"

#include <gtest/gtest.h>

namespace quor::detail {
namespace {

TEST(DefaultAppearance, ReadsFontSizeAndColourInTheirCommonForms)
{
    struct Case {
        QByteArray text;
        QString font;
        double size;
        QColor color;
    };
    const Case cases[] = {
        {"/Helv 12 Tf 0 g", "Helv", 12, QColor(0, 0, 0)},
        {"0 0 1 rg /F#20x 9.5 Tf", "F x", 9.5, QColor(0, 0, 255)},
        {"/Cour 10 Tf 0 0 0 1 k", "Cour", 10, QColor(0, 0, 0)},
        {"/PingFangSC-Regular 15 Tf 0.784314 0 0 rg", "PingFangSC-Regular", 15, QColor(200, 0, 0)},
        {"/TiRo 0 Tf", "TiRo", 0, QColor()},
        // A colour operator with too few operands leaves the last complete colour.
        {"/Helv 12 Tf 1 0 0 rg 0.5 k", "Helv", 12, QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto parsed = parseDefaultAppearance(c.text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(parsed->font, c.font);
        EXPECT_DOUBLE_EQ(parsed->size, c.size);
        EXPECT_EQ(parsed->color ? toQColor(*parsed->color) : QColor(), c.color);
        // The size alone (read for every form field) agrees with the full reading.
        EXPECT_EQ(defaultAppearanceFontSize(c.text), std::optional<double>(c.size));
    }
    for (const QByteArray& noFont : {QByteArray(""), QByteArray("1 0 0 rg"), QByteArray("12 Tf")}) {
        EXPECT_FALSE(parseDefaultAppearance(noFont).has_value()) << noFont.toStdString();
        EXPECT_FALSE(defaultAppearanceFontSize(noFont).has_value()) << noFont.toStdString();
    }
}

TEST(DefaultAppearance, WrittenStringsReadBackTheSame)
{
    const DefaultAppearance written{"My Font#1", 14.25, pdfRgbOf(QColor(0, 128, 255))};
    const QByteArray text = formatDefaultAppearance(written);
    EXPECT_EQ(text, "/My#20Font#231 14.25 Tf 0 0.501961 1 rg");
    auto read = parseDefaultAppearance(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->font, written.font);
    EXPECT_DOUBLE_EQ(read->size, written.size);
    EXPECT_EQ(read->color, written.color);
    EXPECT_EQ(formatDefaultAppearance({"Helv", 12, std::nullopt}), "/Helv 12 Tf");
}

}  // namespace
}  // namespace quor::detail
