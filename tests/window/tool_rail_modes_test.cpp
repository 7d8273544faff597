// The tool rail on the live window keeps its own size through mode changes: annotate mode has
// six tools and the colour dot, sign mode four tools, and going back and forth between the
// tabs must neither squeeze the annotate buttons into the shorter sign rail nor spread the
// sign buttons over the taller annotate rail.
#include "live_app.h"

#include "ui/tool_rail.h"
#include "ui/workspace_view.h"
#include "workspace/workspace.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(ToolRailModes, RailTakesItsOwnHeightAfterEveryTabChange)
{
    LiveApp live;
    const Mode tabs[] = {Mode::annotate, Mode::sign, Mode::annotate, Mode::read, Mode::sign,
                         Mode::annotate};
    for (Mode mode : tabs) {
        SCOPED_TRACE(int(mode));
        live.clickTab(mode);
        ASSERT_EQ(live.workspace().mode(), mode);
        ToolRail* rail = live.view().toolRail();
        if (mode == Mode::read) {
            EXPECT_FALSE(rail->isVisible());
            continue;
        }
        ASSERT_TRUE(rail->isVisible());
        EXPECT_EQ(rail->height(), rail->sizeHint().height());
        const QList<QAbstractButton*>& buttons = rail->toolButtons();
        ASSERT_EQ(buttons.size(), mode == Mode::annotate ? 6 : 4);
        // Buttons keep their 36-point frames, 6 points apart (sign) or further (separators).
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->height(), 36);
            if (i > 0) {
                const int gap = buttons[i]->y() - buttons[i - 1]->geometry().bottom() - 1;
                EXPECT_GE(gap, 6);
                EXPECT_LE(gap, 6 + 1 + 2 * 3 + 6);
            }
        }
    }
}

}  // namespace
}  // namespace quor
