// The application's window on a real X display: it maps, takes the keyboard and draws the
// shown page (the page area is not blank).
#include "app/paper_app.h"
#include "support/scripted_desktop.h"
#include "ui/doc_canvas.h"
#include "ui/paper_surface.h"
#include "ui/workspace_view.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(LiveWindow, MapsAndTurnsPagesWithTheKeyboard)
{
    WorkspaceResources::setDirectory(QUOR_RESOURCES_DIR);
    ScriptedDesktop desktop;
    PaperApp app(desktop);
    app.willFinishLaunching();
    app.didFinishLaunching(QGuiApplication::primaryScreen()->availableGeometry());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.window()));
    EXPECT_EQ(app.window()->windowTitle(), "Quor");

    PaperSurface* surface = app.view()->canvas()->surface();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(app.workspace()->pageIndex(), 1);
    QTest::keyClick(surface, Qt::Key_Right);
    EXPECT_EQ(app.workspace()->pageIndex(), 2);
    QTest::keyClick(surface, Qt::Key_PageUp);
    EXPECT_EQ(app.workspace()->pageIndex(), 1);

    // What the screen shows of the page is not blank.
    QTest::qWait(300);
    const QRect area(surface->mapToGlobal(QPoint(0, 0)), surface->size());
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                            .toImage();
    int inked = 0;
    for (int y = 0; y < shot.height(); y += 6)
        for (int x = 0; x < shot.width(); x += 6)
            inked += QColor(shot.pixel(x, y)).lightness() < 180;
    EXPECT_GT(inked, 50);
    WorkspaceResources::setDirectory({});
}

}  // namespace
}  // namespace quor
