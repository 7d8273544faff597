// Reordering pages in the organiser by dragging a cell with the mouse on a real X display:
// Qt's own drag runs its nested loop on the xcb platform, the drop lands on the cell under the
// pointer and moves the page through one undoable edit.
#include "live_input.h"

#include "engine/pdf_document.h"
#include "engine/pdf_page.h"
#include "ui/organizer.h"
#include "ui/organizer_grid.h"
#include "ui/workspace_view.h"
#include "workspace/workspace.h"

#include <QDrag>
#include <QStyleHints>
#include <QTimer>

#include <gtest/gtest.h>

namespace quor {
namespace {

// The text of every page, in document order: identifies the pages whatever their position.
QStringList pageTexts(Workspace& s)
{
    QStringList texts;
    for (int i = 0; i < s.document()->pageCount(); ++i)
        texts << s.document()->pageAt(i)->string();
    return texts;
}

// What a mouse drag of a cell observed on its way.
struct DragSeen {
    bool inDragLoop = false;             // the gesture was fed from within QDrag's loop
    std::optional<int> targetedBeforeDrop;  // the ringed cell just before the release
    bool released = false;
};

// Presses the left button on cell from, moves in small steps past the drag distance and on
// to cell to, and releases there. The drag's nested event loop starts inside the move that
// crosses the drag distance, so the rest of the gesture is sent from within that loop.
DragSeen dragCell(OrganizerGrid* grid, int from, int to)
{
    QWidget* viewport = grid->viewport();
    QWindow* window = live::windowOf(viewport);
    const QPoint start = live::inWindow(viewport, grid->cellRect(from).center());
    const QPoint end = live::inWindow(viewport, grid->cellRect(to).center());
    const int threshold = QGuiApplication::styleHints()->startDragDistance();

    DragSeen seen;
    QTest::mousePress(window, Qt::LeftButton, {}, start);
    // Below the drag distance nothing starts yet; the next step crosses it, and the rest of
    // the gesture is armed only now, so it cannot run before the drag has begun.
    QTest::mouseMove(window, start + QPoint(threshold / 2, 0));
    QTimer::singleShot(50, grid, [&] {
        // Now inside the drag's loop: travel to the target and let go.
        seen.inDragLoop = grid->findChild<QDrag*>() != nullptr;
        constexpr int steps = 12;
        for (int n = 1; n <= steps; ++n) {
            const QPoint past = start + QPoint(threshold + 2, 0);
            QTest::mouseMove(window, past + (end - past) * n / steps);
            QTest::qWait(15);
        }
        seen.targetedBeforeDrop = grid->targeted();
        QTest::mouseRelease(window, Qt::LeftButton, {}, end);
        seen.released = true;
    });
    QTest::mouseMove(window, start + QPoint(threshold + 2, 0));
    live::waitUntil([&] { return seen.released; }, 5000);
    return seen;
}

TEST(LiveOrganizer, DraggingACellWithTheMouseMovesThePageAndUndoRestoresTheOrder)
{
    live::LiveApp live(QStringLiteral("004-pdflatex-4-pages/pdflatex-4-pages.pdf"));
    ASSERT_TRUE(live.mapped);
    Workspace& s = live.workspace();
    ASSERT_EQ(s.count(), 4);
    const QStringList original = pageTexts(s);
    ASSERT_EQ(original.size(), 4);
    ASSERT_EQ(QSet<QString>(original.begin(), original.end()).size(), 4)
        << "the pages must be told apart by their text";

    live::key(live.app->window(), Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(s.mode(), Mode::organize);
    OrganizerGrid* grid = live.app->view()->organizer()->grid();
    ASSERT_TRUE(live::waitUntil([&] { return grid->isVisible() && grid->cellRect(3).isValid(); }));
    QTest::qWait(100);
    const QRect cells = grid->viewport()->rect();
    ASSERT_TRUE(cells.contains(grid->cellRect(1).center()) && cells.contains(grid->cellRect(3).center()));

    // Page 2 (not selected) dragged onto page 4: selected as a click would, then put after it.
    ASSERT_FALSE(s.selected().count(1));
    const DragSeen seen = dragCell(grid, 1, 3);
    ASSERT_TRUE(seen.released);
    EXPECT_TRUE(seen.inDragLoop);
    EXPECT_EQ(seen.targetedBeforeDrop, std::optional<int>(3));
    ASSERT_TRUE(live::waitUntil([&] { return pageTexts(s) != original; }, 3000))
        << "the drop did not move any page";
    EXPECT_EQ(pageTexts(s), (QStringList{original[0], original[2], original[3], original[1]}));
    EXPECT_EQ(s.selected(), (std::set<int>{3}));
    EXPECT_FALSE(grid->targeted().has_value());

    // One undo puts the page back.
    live::key(grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pageTexts(s), original);
    EXPECT_EQ(s.mode(), Mode::organize);
}

}  // namespace
}  // namespace quor
