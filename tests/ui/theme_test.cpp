// The theme's colour pairs under both appearances, the shared button look (fills, radii and
// the opacity table), the icon button's metrics and the icon table.
#include "ui/action.h"
#include "ui/icons.h"
#include "ui/press.h"
#include "ui/theme.h"
#include "model/tool.h"
#include "workspace/appearance.h"
#include "workspace/mode.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace quor {
namespace {

// Sets the shared appearance for one scope and puts the former value back on leaving it, even when
// a failed ASSERT returns early.
class AppearanceGuard {
public:
    // The former value is read in the initialiser, before the body changes it.
    explicit AppearanceGuard(bool dark) : before_(Appearance::shared().dark())
    {
        Appearance::shared().setDark(dark);
    }
    ~AppearanceGuard() { Appearance::shared().setDark(before_); }

private:
    bool before_;
};

TEST(Theme, PairsResolveWhenDrawn)
{
    // The expected values are plain RGB without alpha, so the checks mask the alpha byte off.
    struct Case {
        const char* name;
        ThemeColor colour;
        QRgb dark, light;
    } cases[] = {
        {"frame", Theme::frame, 0x202020, 0xFAFAF9},
        {"panel", Theme::panel, 0x1D1D1D, 0xF7F7F6},
        {"desk", Theme::desk, 0x111111, 0xE9E9E7},
        {"ink", Theme::ink, 0xF8F8F8, 0x1C1C1C},
        {"onInk", Theme::onInk, 0x181818, 0xFFFFFF},
        {"subtle", Theme::subtle, 0xAEAEAE, 0x5D5D5D},
        {"accent", Theme::accent, 0xF5F5F5, 0x181818},
        {"active", Theme::active, 0x3D3D3D, 0xE5E5E3},
        {"track", Theme::track, 0x151515, 0xEDEDEB},
        {"floating", Theme::floating, 0x2A2A2A, 0xFFFFFF},
        {"edge", Theme::edge, 0x353535, 0xDEDEDC},
        {"pageSelection", Theme::pageSelection, 0xFF7042, 0xD73F14},
    };
    // The same ThemeColor object is asked under both appearances. Its colour is worked out on each
    // call to color(), so a value fixed when the table was built would fail one of the two.
    for (const Case& c : cases) {
        {
            // This guard ends with its block, so the light one starts from the original
            // appearance.
            AppearanceGuard dark(true);
            EXPECT_EQ(c.colour.color().rgb() & 0xFFFFFF, c.dark) << c.name;
            EXPECT_EQ(c.colour.color().alpha(), 255) << c.name;
        }
        AppearanceGuard light(false);
        EXPECT_EQ(c.colour.color().rgb() & 0xFFFFFF, c.light) << c.name;
    }
}

TEST(Theme, HoverIsEightPercentOfInkInEitherAppearance)
{
    for (bool dark : {true, false}) {
        AppearanceGuard guard(dark);
        const QColor hover = Theme::hover.color();
        const QColor ink = Theme::ink.color();
        EXPECT_EQ(hover.rgb() & 0xFFFFFF, ink.rgb() & 0xFFFFFF);
        // The tolerance leaves room for an alpha held in 8 bits: 0.08 * 255 rounds to 20, and 20 /
        // 255 is about 0.0784.
        EXPECT_NEAR(hover.alphaF(), 0.08, 0.002);
    }
}

TEST(Press, LookAndOpacityTables)
{
    // The table's numbers are dark ones: 0xF8F8F8 is the ink, 0x181818 the colour on ink and
    // 0x3D3D3D the active fill.
    AppearanceGuard dark(true);
    struct LookCase {
        // The first flag is active and the second solid. Solid wins when both are set, as the
        // second case shows, and also brings the larger radius of 19.
        Press press;
        bool over;
        QRgb foreground;
        qreal foregroundOpacity;
        std::optional<QRgb> fill;
        qreal radius;
    } looks[] = {
        {{false, true}, false, 0x181818, 1, 0xF8F8F8, 19},
        {{true, true}, true, 0x181818, 1, 0xF8F8F8, 19},
        {{true, false}, true, 0xF8F8F8, 1, 0x3D3D3D, 9},  // active keeps its fill under the pointer
        {{false, false}, true, 0xF8F8F8, 1, 0xF8F8F8, 9},  // the hover fill (ink at 8 %)
        {{false, false}, false, 0xF8F8F8, 0.9, std::nullopt, 9},
    };
    for (const LookCase& c : looks) {
        const Press::Look look = c.press.look(c.over);
        EXPECT_EQ(look.foreground.color().rgb() & 0xFFFFFF, c.foreground);
        EXPECT_DOUBLE_EQ(look.foregroundOpacity, c.foregroundOpacity);
        // Both must have a fill or both lack one before either is dereferenced. Alpha is masked
        // off below, so the hover fill and the solid fill compare alike here; the foreground and
        // the radius tell them apart.
        ASSERT_EQ(look.fill.has_value(), c.fill.has_value());
        if (c.fill) {
            EXPECT_EQ(look.fill->color().rgb() & 0xFFFFFF, *c.fill);
        }
        EXPECT_EQ(look.radius, c.radius);
    }

    // The cases fix an order: disabled gives 0.32 whatever else holds, then pressed gives 0.58,
    // then a solid button under the pointer 0.87, and the rest stay at 1. The active state does
    // not dim.
    struct OpacityCase {
        Press press;
        bool enabled, pressed, over;
        qreal opacity;
    } opacities[] = {
        {{false, true}, false, false, true, 0.32},  // disabled wins over the solid hover dim
        {{false, false}, true, true, true, 0.58},   // pressed plain button under the pointer
        {{false, true}, true, false, true, 0.87},
        {{false, false}, true, false, true, 1},     // a plain button does not dim on hover
        {{true, false}, true, false, false, 1},
    };
    for (const OpacityCase& c : opacities)
        EXPECT_DOUBLE_EQ(c.press.opacity(c.enabled, c.pressed, c.over), c.opacity);
}

TEST(Action, MetricsFollowLabelAndSolid)
{
    // Without a label the title still serves as tooltip and accessible name, so the button is not
    // left nameless.
    Action iconOnly(QStringLiteral("缩小"), QStringLiteral("minus"));
    EXPECT_EQ(iconOnly.sizeHint(), QSize(34, 33));
    EXPECT_EQ(iconOnly.toolTip(), QStringLiteral("缩小"));
    EXPECT_EQ(iconOnly.accessibleName(), QStringLiteral("缩小"));

    Action labelled(QStringLiteral("复制"), QStringLiteral("doc.on.doc"), {.label = true, .size = 13});
    Action solid(QStringLiteral("复制"), QStringLiteral("doc.on.doc"), {.label = true, .solid = true});
    EXPECT_EQ(labelled.sizeHint().height(), 33);
    EXPECT_EQ(solid.sizeHint().height(), 34);
    // 9 + 18 + 6 + text + 9 against 14 + 18 + 6 + text + 14 (the solid label is also bolder).
    EXPECT_GE(solid.sizeHint().width() - labelled.sizeHint().width(), 10);
    // A loose lower bound of 60, because the text's width depends on the font. Padding, icon and
    // gap take 9 + 18 + 6 + 9 = 42, so the label has to add more than 18.
    EXPECT_GT(labelled.sizeHint().width(), 34 + 6 + 20);
}

TEST(Icons, EverySymbolTheWindowNamesHasAPicture)
{
    QStringList names = {
        "arrow.left", "arrow.right", "arrow.up.left.and.arrow.down.right", "arrow.uturn.backward",
        "arrow.uturn.forward", "checkmark.circle.fill", "chevron.down", "chevron.left",
        "chevron.right", "chevron.up", "crop", "doc.on.doc", "ellipsis", "folder", "list.bullet",
        "lock", "magnifyingglass", "minus", "moon", "note.text", "plus", "rotate.left",
        "rotate.right", "scissors", "sidebar.left", "sidebar.right",
        "square.and.arrow.up.on.square", "square.grid.2x2", "sun.max", "trash", "underline",
        "xmark.circle.fill"};
    // Modes and tools name their own symbols, so adding one without a matching icon makes this
    // test fail.
    for (Mode mode : kAllModes)
        names << symbol(mode);
    for (Tool tool : kAllTools)
        names << symbol(tool);
    for (const QString& name : names) {
        ASSERT_TRUE(Icons::has(name)) << name.toStdString();
        // Drawn in the colour asked for, not blank.
        const QPixmap picture = Icons::pixmap(name, QColor(255, 0, 0), 16, 2);
        ASSERT_EQ(picture.size(), QSize(32, 32)) << name.toStdString();
        const QImage image = picture.toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Faint edge pixels are skipped, since rounding at low alpha can shift their
                // colour. The count of the others shows that something was drawn at all.
                if (c.alpha() > 128) {
                    ++inked;
                    EXPECT_EQ(c.red(), 255);
                    EXPECT_EQ(c.green(), 0);
                }
            }
        EXPECT_GT(inked, 10) << name.toStdString();
    }
    // An unknown name gives a null pixmap and not an empty picture, so callers can tell the two
    // apart.
    EXPECT_FALSE(Icons::has(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(Icons::pixmap(QStringLiteral("no.such.symbol"), Qt::red, 16, 1).isNull());
}

}  // namespace
}  // namespace quor
