/*
 * Drives the whole application in-process for window tests, sending it synthetic mouse, key and
 * input-method events through Qt. The constructor launches the app and returns once its window has
 * been waited for, so a test can start clicking at once. Page clicks go through the surface's own
 * page-to-widget transform, and the input helpers end by running the event loop for a while, so
 * that a test reads state after the reaction to its input.
 */
#include "live_app.h"

#include "ui/doc_canvas.h"
#include "ui/header.h"
#include "ui/header_tabs.h"
#include "ui/paper_surface.h"
#include "ui/workspace_view.h"
#include "workspace/workspace.h"
#include "workspace/workspace_resources.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace quor {

LiveApp::LiveApp() : app_(desktop)
{
    // The directory is set before launching and is shared by the process, so the destructor resets
    // it for the next test.
    WorkspaceResources::setDirectory(QUOR_RESOURCES_DIR);
    app_.willFinishLaunching();
    app_.didFinishLaunching(QGuiApplication::primaryScreen()->availableGeometry());
    EXPECT_TRUE(QTest::qWaitForWindowExposed(app_.window()));
    // Menu shortcuts answer only in the active window.
    app_.window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(app_.window()));
    settle();
}

LiveApp::~LiveApp()
{
    WorkspaceResources::setDirectory({});
}

Workspace& LiveApp::workspace() const
{
    return *app_.workspace();
}

WorkspaceView& LiveApp::view() const
{
    return *app_.view();
}

PaperSurface& LiveApp::surface() const
{
    return *app_.view()->canvas()->surface();
}

QWidget& LiveApp::window() const
{
    return *app_.window();
}

// Without a point the click lands in the widget's middle. A failed ASSERT leaves only this
// function; the calling helper or test carries on.
void LiveApp::click(QWidget* widget, std::optional<QPoint> at)
{
    ASSERT_TRUE(widget);
    ASSERT_TRUE(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.value_or(widget->rect().center()));
    settle(60);
}

void LiveApp::clickTab(Mode mode)
{
    click(view().header()->tabs()->tab(mode));
    // The tab capsule slides and the columns of the mode are laid out.
    settle(ModeTabs::kAnimationMilliseconds + 150);
}

// Rounds to the nearest pixel instead of truncating: 10.6 becomes 11, not 10.
QPoint LiveApp::surfacePixel(const QPointF& pagePoint) const
{
    const QPointF p = surface().pageToWidget().map(pagePoint);
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

void LiveApp::clickPage(const QPointF& pagePoint)
{
    const QPoint pixel = surfacePixel(pagePoint);
    ASSERT_TRUE(surface().rect().contains(pixel)) << "the point is not on screen";
    click(&surface(), pixel);
}

void LiveApp::commitText(QWidget* widget, const QString& text)
{
    // The click gives the widget focus, which the next check requires before the text is committed
    // in one event, without key presses.
    click(widget);
    ASSERT_TRUE(widget->hasFocus());
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
    settle(30);
}

void LiveApp::drag(QWidget* widget, const QList<QPoint>& points)
{
    ASSERT_GE(points.size(), 2);
    QTest::mousePress(widget, Qt::LeftButton, {}, points.front());
    for (qsizetype i = 1; i < points.size(); ++i)
        QTest::mouseMove(widget, points[i], 2);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, points.back());
    settle(60);
}

QList<QPoint> LiveApp::handwriting(int width)
{
    // Yields 121 points. Both ends lie at y 66, x 22 and width - 38; halfway, the cosine is -1 and
    // the envelope 1, so y peaks at 66 - 40 = 26.
    constexpr int n = 120;
    constexpr double loops = 5;
    QList<QPoint> points;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n;
        const double turn = 2 * M_PI * loops * t;
        // A prolate cycloid: the pen runs right while circling, which draws loops.
        const double x = 22 + (width - 60) * t - 11 * std::sin(turn);
        const double y = 66 - 20 * (1 - std::cos(turn)) * (0.55 + 0.45 * std::sin(M_PI * t));
        points.append(QPoint(int(std::lround(x)), int(std::lround(y))));
    }
    return points;
}

void LiveApp::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // Falls back to the window when no widget has focus, so shortcuts still have a target.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window();
    QTest::keyClick(target, key, modifiers);
    settle(60);
}

bool LiveApp::waitFor(const std::function<bool()>& condition, int milliseconds)
{
    return QTest::qWaitFor(condition, milliseconds);
}

void LiveApp::settle(int milliseconds)
{
    QTest::qWait(milliseconds);
}

QImage LiveApp::grabWindow() const
{
    // Reads pixels from the screen, so whatever overlaps the window is in the picture too.
    const QWidget& w = window();
    const QRect area(w.mapToGlobal(QPoint(0, 0)), w.size());
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

}  // namespace quor
