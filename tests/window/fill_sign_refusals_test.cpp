// Filling in with nothing prepared, on the live window: a click on the page with the
// signature tool and an empty pad, or with the text tool and no text in the panel, puts
// nothing on the page. The empty pad says so on the notice line and brings the pad back on
// screen; the missing text is asked for, and a cancelled question leaves page and notice
// line as they were.
#include "live_app.h"

#include "ui/action.h"
#include "ui/fill_sign_panel.h"
#include "ui/header.h"
#include "ui/inspector.h"
#include "ui/signature_pad.h"
#include "ui/theme_label.h"
#include "ui/tool_rail.h"
#include "ui/workspace_view.h"
#include "workspace/workspace.h"

#include <QAbstractButton>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace quor {
namespace {

const QPointF kPoint(80, 140);

QAbstractButton* railButton(WorkspaceView& view, Tool tool)
{
    const QList<Tool> tools = ToolRail::tools(false);
    const qsizetype index = tools.indexOf(tool);
    return index < 0 ? nullptr : view.toolRail()->toolButtons().value(index);
}

TEST(FillSignRefusals, EmptyPadPlacesNothingAndAsksForASignature)
{
    LiveApp live;
    Workspace& s = live.workspace();
    const size_t before = s.marks().size();
    live.clickTab(Mode::sign);
    live.click(railButton(live.view(), Tool::sign));
    ASSERT_EQ(s.tool(), Tool::sign);
    ASSERT_TRUE(s.signing().strokes().isEmpty());

    // With the right column put away, the click brings the pad back.
    live.click(live.view().header()->inspectorToggle());
    ASSERT_FALSE(s.inspector());
    live.clickPage(kPoint);

    EXPECT_EQ(s.marks().size(), before);
    EXPECT_FALSE(s.session().hasNewMarks());
    EXPECT_EQ(s.message(), QStringLiteral("请先在右侧签名区写下签名"));
    EXPECT_TRUE(s.inspector());
    Inspector* inspector = live.view().inspector();
    EXPECT_TRUE(live.waitFor([&] { return inspector->isVisible(); }));
    EXPECT_TRUE(inspector->fillTools()->pad()->isVisible());
    EXPECT_EQ(inspector->emptyTitle()->text(), QStringLiteral("尚未添加内容"));
    EXPECT_TRUE(live.desktop.textPrompts.empty());
}

TEST(FillSignRefusals, EmptyTextIsAskedForAndACancelPlacesNothing)
{
    struct Case {
        const char* name;
        QString typed;
    };
    const Case cases[] = {
        {"nothing typed", QString()},
        {"only spaces", QStringLiteral("   ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveApp live;
        Workspace& s = live.workspace();
        const size_t before = s.marks().size();
        live.clickTab(Mode::sign);
        live.click(railButton(live.view(), Tool::text));
        ASSERT_EQ(s.tool(), Tool::text);
        QLineEdit* field = live.view().inspector()->fillTools()->textField();
        ASSERT_TRUE(live.waitFor([&] { return field->isVisible(); }));
        if (!c.typed.isEmpty())
            live.commitText(field, c.typed);
        EXPECT_EQ(s.signing().text(), c.typed);

        live.desktop.textPromptAnswers.push_back(std::nullopt);
        live.clickPage(kPoint);

        ASSERT_EQ(live.desktop.textPrompts.size(), 1u);
        EXPECT_EQ(live.desktop.textPrompts[0].title, QStringLiteral("添加文字"));
        EXPECT_EQ(live.desktop.textPrompts[0].initial, QString());
        EXPECT_EQ(s.marks().size(), before);
        EXPECT_FALSE(s.session().hasNewMarks());
        EXPECT_FALSE(s.message().has_value()) << s.message().value_or(QString()).toStdString();
    }
}

}  // namespace
}  // namespace quor
