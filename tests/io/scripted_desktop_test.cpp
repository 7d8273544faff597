// The scripted desktop double: answers in order, records calls, and fails a test that asks
// something unscripted or leaves scripted answers unasked.
#include "support/scripted_desktop.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace quor {
namespace {

// Drives the scripted desktop double through the DesktopServices interface and checks both halves
// of its contract. Answers are queued first, each call takes the next one of its kind, and the
// recorded requests are compared afterwards. The helper functions below break the script on
// purpose, and the last test catches the failures they raise, so those count as passes.
TEST(ScriptedDesktop, AnswersInOrderAndRecordsEveryCall)
{
    ScriptedDesktop desktop;
    // A scripted nullopt is an answer in its own right, unlike an empty queue, which fails the
    // test.
    desktop.savePanelAnswers = {QStringLiteral("/tmp/a.pdf"), std::nullopt};
    desktop.alertAnswers = {1002};
    desktop.openPanelAnswers = {QStringList{"/x.pdf", "/y.png"}};
    desktop.textPromptAnswers = {QStringLiteral("3")};

    DesktopServices& services = desktop;
    DesktopServices::SavePanel save;
    save.suggestedName = QStringLiteral("a - 副本.pdf");
    EXPECT_EQ(services.runSavePanel(save), QStringLiteral("/tmp/a.pdf"));
    save.suggestedName = QStringLiteral("a - 选页.pdf");
    EXPECT_EQ(services.runSavePanel(save), std::nullopt);
    DesktopServices::Alert alert;
    alert.buttons = QStringList{"导出", "取消", "不保存"};
    EXPECT_EQ(services.runAlert(alert), 1002);
    DesktopServices::OpenPanel open;
    open.multipleSelection = true;
    EXPECT_EQ(services.runOpenPanel(open), QStringList({"/x.pdf", "/y.png"}));
    EXPECT_EQ(services.runTextPrompt("跳转", "1"), QStringLiteral("3"));
    services.showError("e");
    services.copyToClipboard("c");
    services.revealInFileManager("/tmp/out");

    // Stops here on a wrong count, since indexing the vector below is unchecked.
    ASSERT_EQ(desktop.savePanels.size(), 2u);
    EXPECT_EQ(desktop.savePanels[1].suggestedName, QStringLiteral("a - 选页.pdf"));
    ASSERT_EQ(desktop.alerts.size(), 1u);
    EXPECT_EQ(desktop.alerts[0].buttons, QStringList({"导出", "取消", "不保存"}));
    EXPECT_TRUE(desktop.openPanels.at(0).multipleSelection);
    EXPECT_EQ(desktop.textPrompts.at(0).title, QStringLiteral("跳转"));
    EXPECT_EQ(desktop.textPrompts.at(0).initial, QStringLiteral("1"));
    EXPECT_EQ(desktop.errors, std::vector<QString>{"e"});
    EXPECT_EQ(desktop.clipboard, std::vector<QString>{"c"});
    EXPECT_EQ(desktop.revealed, std::vector<QString>{"/tmp/out"});
}

void askUnscriptedSavePanel()
{
    ScriptedDesktop desktop;
    // This check must hold: EXPECT_NONFATAL_FAILURE accepts exactly one failure, and the double's
    // own report is that one.
    EXPECT_EQ(desktop.runSavePanel({}), std::nullopt);
}

void askUnscriptedAlert()
{
    ScriptedDesktop desktop;
    DesktopServices::Alert alert;
    alert.buttons = QStringList{"a", "b", "c"};
    // Button results are 1000 plus the index, so index 1 gives 1001 below.
    alert.escapeButton = 1;
    // Unscripted: answered as Escape would press.
    EXPECT_EQ(desktop.runAlert(alert), 1001);
}

// Makes no call, so the report has to come as the double goes out of scope, before this function
// returns to the macro catching it.
void leaveAnswerUnasked()
{
    ScriptedDesktop desktop;
    desktop.alertAnswers = {1000};
}

TEST(ScriptedDesktop, UnscriptedCallsAndUnaskedAnswersFailTheTest)
{
    EXPECT_NONFATAL_FAILURE(askUnscriptedSavePanel(), "unscripted save panel");
    EXPECT_NONFATAL_FAILURE(askUnscriptedAlert(), "unscripted alert");
    EXPECT_NONFATAL_FAILURE(leaveAnswerUnasked(), "never asked for");
}

}  // namespace
}  // namespace quor
