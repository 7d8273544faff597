// Chinese typed through an input method reaches every text field of the window: the search
// field, the page number field and the text tool's field. (The note and prompt dialogs are
// checked with the desktop services.)
#include "support/input_method.h"
#include "support/scripted_desktop.h"
#include "ui/fill_sign_panel.h"
#include "ui/inspector.h"
#include "ui/page_controls.h"
#include "ui/pager.h"
#include "ui/search_panel.h"
#include "ui/sidebar.h"
#include "ui/workspace_view.h"
#include "ui_fixture.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

namespace quor {
namespace {

using testing::composeChinese;

TEST(InputMethod, EveryTextFieldOfTheWindowKeepsComposedChinese)
{
    WorkspaceResources::setDirectory(QUOR_RESOURCES_DIR);
    ScriptedDesktop desktop;
    Workspace s(desktop);
    {
        WorkspaceView view(s);
        view.resize(1400, 900);
        ASSERT_TRUE(uitest::showActive(view));

        s.beginSearch();
        QLineEdit* search = view.sidebar()->searchPanel()->field();
        ASSERT_TRUE(uitest::waitUntil([&] { return search->hasFocus(); }));
        {
            SCOPED_TRACE("search");
            composeChinese(search, QStringLiteral("潮线"));
        }
        // The committed words are searched for, as typed words are.
        EXPECT_EQ(s.find().query(), QStringLiteral("潮线"));
        s.endSearch();

        Pager* pager = view.pageControls()->pager();
        QTest::mouseClick(pager->numberButton(), Qt::LeftButton);
        ASSERT_TRUE(pager->typing());
        pager->field()->clear();
        {
            SCOPED_TRACE("page number");
            composeChinese(pager->field(), QStringLiteral("3"));
        }
        QTest::keyClick(pager->field(), Qt::Key_Return);
        EXPECT_EQ(s.pageIndex(), 2);

        s.setMode(Mode::sign);
        QLineEdit* text = view.inspector()->fillTools()->textField();
        text->setFocus();
        {
            SCOPED_TRACE("text tool");
            composeChinese(text);
        }
        EXPECT_EQ(s.signing().text(), QStringLiteral("张三"));
    }
    WorkspaceResources::setDirectory({});
}

}  // namespace
}  // namespace quor
