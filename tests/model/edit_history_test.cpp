// The edit history on its own: revisions, dirty state against baseline and export, the redo
// stack, and which signals fire for which change.
#include "model/edit_history.h"

#include "support/signal_counter.h"
#include <gtest/gtest.h>

namespace quor {
namespace {

// An edit that moves a counter, so that apply and reverse are observable.
void bump(EditHistory& history, int& value, int by)
{
    // The actions hold value by reference, so the counter must stay alive for as long as the
    // history may run them. The step is copied, which lets undo take away the same amount later.
    // perform() runs the first action at once, so callers see the new value on return.
    history.perform(GeometryImpact{}, [&value, by] { value += by; }, [&value, by] { value -= by; });
}

// A new history takes its current revision as the baseline, which is what makes it clean. Undo and
// redo on empty stacks return nothing and must not give out a new revision.
TEST(EditHistory, FreshHistoryIsCleanAndHasNothingToUndo)
{
    EditHistory history(false);
    EXPECT_FALSE(history.dirty());
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.baseline(), history.revision());
    EXPECT_FALSE(history.exportedRevision());

    const QUuid before = history.revision();
    EXPECT_FALSE(history.undo());
    EXPECT_FALSE(history.redo());
    EXPECT_EQ(history.revision(), before);
}

// Undo returns to the very revision that was current before the edit, not to a fresh one. The
// dirty state depends on this, as it compares revisions.
TEST(EditHistory, UndoAndRedoRunTheActionsAndRestoreRevisions)
{
    EditHistory history(false);
    int value = 0;
    const QUuid r0 = history.revision();
    bump(history, value, 1);
    const QUuid r1 = history.revision();
    bump(history, value, 10);
    const QUuid r2 = history.revision();
    EXPECT_EQ(value, 11);
    EXPECT_NE(r1, r0);
    EXPECT_NE(r2, r1);
    EXPECT_TRUE(history.dirty());

    ASSERT_TRUE(history.undo());
    EXPECT_EQ(value, 1);
    EXPECT_EQ(history.revision(), r1);
    ASSERT_TRUE(history.undo());
    EXPECT_EQ(value, 0);
    EXPECT_EQ(history.revision(), r0);
    EXPECT_FALSE(history.dirty());  // back at the baseline
    EXPECT_FALSE(history.canUndo());
    EXPECT_TRUE(history.canRedo());

    // Redo runs the edits in their first order, 1 and then 10, and ends on the same revision as
    // before the undos.
    ASSERT_TRUE(history.redo());
    ASSERT_TRUE(history.redo());
    EXPECT_EQ(value, 11);
    EXPECT_EQ(history.revision(), r2);
    EXPECT_FALSE(history.redo());
}

// The actions are empty because only the impact matters here. Undo hands back before and after
// unswapped, so the caller must know which way it went and choose the matching side.
TEST(EditHistory, ImpactComesBackFromUndoAndRedo)
{
    EditHistory history(false);
    const PageFocus before(0, {0});
    const PageFocus after(2, {2, 3}, 2);
    history.perform(StructureImpact{before, after}, [] {}, [] {});
    const std::optional<EditImpact> undone = history.undo();
    ASSERT_TRUE(undone);
    ASSERT_TRUE(std::holds_alternative<StructureImpact>(*undone));
    EXPECT_EQ(std::get<StructureImpact>(*undone).before, before);
    EXPECT_EQ(std::get<StructureImpact>(*undone).after, after);
    const std::optional<EditImpact> redone = history.redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(std::get<StructureImpact>(*redone).after, after);
}

TEST(EditHistory, NewEditEmptiesTheRedoStack)
{
    EditHistory history(false);
    int value = 0;
    bump(history, value, 1);
    history.undo();
    ASSERT_TRUE(history.canRedo());
    // After the undo the counter is 0 and this edit makes it 5. The undone step is dropped for
    // good: if redo could still run it, the value would become 6.
    bump(history, value, 5);
    EXPECT_FALSE(history.canRedo());
    EXPECT_FALSE(history.redo());
    EXPECT_EQ(value, 5);
}

// Once something has been exported, the exported revision takes the baseline's place in deciding
// what is dirty.
TEST(EditHistory, ExportDecidesDirtyAfterwards)
{
    EditHistory history(false);
    int value = 0;
    bump(history, value, 1);
    history.markExported();
    EXPECT_FALSE(history.dirty());
    EXPECT_EQ(history.exportedRevision(), history.revision());
    history.undo();  // back at the baseline, but the export counts now
    EXPECT_TRUE(history.dirty());
    // Redo brings back the exported revision itself, so the history is clean again without another
    // export.
    history.redo();
    EXPECT_FALSE(history.dirty());
}

// Passing true leaves the history without a baseline, so there is no revision that undo could
// reach to make it clean.
TEST(EditHistory, DocumentThatNeedsExportStaysDirtyUntilExported)
{
    EditHistory history(true);
    EXPECT_FALSE(history.baseline());
    EXPECT_TRUE(history.dirty());
    int value = 0;
    bump(history, value, 1);
    history.undo();
    EXPECT_TRUE(history.dirty());
    // The export is made at the starting revision, after the undo, which shows that exporting
    // needs no edit before it.
    history.markExported();
    EXPECT_FALSE(history.dirty());
}

// Stack and revision signals follow each change, while dirty, canUndo and canRedo fire only when
// their value flips. The counts are running totals from here to the end of the test.
TEST(EditHistory, SignalsFireOncePerRealChange)
{
    EditHistory history(false);
    testing::SignalCounter revision(&history, &EditHistory::revisionChanged);
    testing::SignalCounter exported(&history, &EditHistory::exportedRevisionChanged);
    testing::SignalCounter undoStack(&history, &EditHistory::undoStackChanged);
    testing::SignalCounter redoStack(&history, &EditHistory::redoStackChanged);
    testing::SignalCounter dirty(&history, &EditHistory::dirtyChanged);
    testing::SignalCounter canUndo(&history, &EditHistory::canUndoChanged);
    testing::SignalCounter canRedo(&history, &EditHistory::canRedoChanged);
    int value = 0;

    bump(history, value, 1);  // push; redo stack already empty
    EXPECT_EQ(revision.count(), 1);
    EXPECT_EQ(undoStack.count(), 1);
    EXPECT_EQ(redoStack.count(), 0);
    EXPECT_EQ(dirty.count(), 1);
    EXPECT_EQ(canUndo.count(), 1);

    bump(history, value, 1);  // still dirty, still can undo
    EXPECT_EQ(revision.count(), 2);
    EXPECT_EQ(undoStack.count(), 2);
    EXPECT_EQ(dirty.count(), 1);
    EXPECT_EQ(canUndo.count(), 1);

    // One of the two edits is left, so the history is still dirty and can still undo, and neither
    // of those signals is due.
    history.undo();  // pop one stack, push the other
    EXPECT_EQ(revision.count(), 3);
    EXPECT_EQ(undoStack.count(), 3);
    EXPECT_EQ(redoStack.count(), 1);
    EXPECT_EQ(canRedo.count(), 1);

    // The redo stack goes from one entry to none, so both its content and canRedo change a second
    // time.
    bump(history, value, 1);  // clears a non-empty redo stack
    EXPECT_EQ(redoStack.count(), 2);
    EXPECT_EQ(canRedo.count(), 2);

    // The first call makes the current revision the exported one, and dirty flips back for its
    // second signal.
    history.markExported();
    history.markExported();  // same revision: nothing changes
    EXPECT_EQ(exported.count(), 1);
    EXPECT_EQ(dirty.count(), 2);

    const int revisions = revision.count();
    EXPECT_FALSE(history.redo());  // nothing to redo: no signal at all
    EXPECT_EQ(revision.count(), revisions);
    EXPECT_EQ(redoStack.count(), 2);
}

}  // namespace
}  // namespace quor
