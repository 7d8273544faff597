/*
 * Sets up a Workspace and a DocCanvas for each test and turns page-space points into Qt events for
 * the page surface. SetUp builds both and waits for the window to be exposed; after that the
 * helpers look up text on the current page, map points through the surface's pageToWidget
 * transform and deliver mouse and wheel events synchronously, with time stamps the test chooses.
 * PaintCounter watches a widget's paint events without holding them back.
 */
#include "canvas_fixture.h"

#include "engine/pdf_page.h"
#include "engine/pdf_selection.h"
#include "workspace/workspace_resources.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

namespace quor::testing {

void CanvasTest::SetUp()
{
    WorkspaceResources::setDirectory(QStringLiteral(QUOR_RESOURCES_DIR));
    workspace = std::make_unique<Workspace>(desktop);
    canvas = std::make_unique<DocCanvas>(*workspace);
    canvas->resize(1000, 800);
    canvas->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(canvas.get()));
    ASSERT_EQ(workspace->pageIndex(), 1);
}

void CanvasTest::TearDown()
{
    // The canvas was built on a reference to the workspace, so it has to go first.
    canvas.reset();
    workspace.reset();
    // Puts the shared directory back in case a test pointed it elsewhere, as it outlives the
    // fixture.
    WorkspaceResources::setDirectory(QStringLiteral(QUOR_RESOURCES_DIR));
}

QRectF CanvasTest::textBounds(const QString& text) const
{
    const auto page = workspace->current();
    const int start = page->string().indexOf(text);
    EXPECT_GE(start, 0) << text.toStdString();
    const auto selection = page->selectionForRange(start, int(text.size()));
    EXPECT_TRUE(selection.has_value());
    return selection ? selection->boundsForPage(*page) : QRectF();
}

QPointF CanvasTest::textPoint(const QString& text) const
{
    return textBounds(text).center();
}

QPointF CanvasTest::at(const QPointF& pagePoint) const
{
    return surface().pageToWidget().map(pagePoint);
}

namespace {

void sendMouse(QWidget& widget, QEvent::Type type, const QPointF& position, quint64 t)
{
    // Follows Qt's convention: a release names the left button but no longer lists it as held,
    // while a move names none and keeps left held, so each move is a drag.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, widget.mapToGlobal(position), button, buttons, Qt::NoModifier);
    event.setTimestamp(t);
    QApplication::sendEvent(&widget, &event);
}

}  // namespace

void CanvasTest::press(const QPointF& pagePoint, quint64 t)
{
    sendMouse(surface(), QEvent::MouseButtonPress, at(pagePoint), t);
}

void CanvasTest::move(const QPointF& pagePoint, quint64 t)
{
    sendMouse(surface(), QEvent::MouseMove, at(pagePoint), t);
}

void CanvasTest::release(const QPointF& pagePoint, quint64 t)
{
    sendMouse(surface(), QEvent::MouseButtonRelease, at(pagePoint), t);
}

void CanvasTest::wheel(QPoint pixelDelta, QPoint angleDelta, quint64 t, Qt::ScrollPhase phase,
                       Qt::KeyboardModifiers modifiers)
{
    const QPointF centre = QRectF(surface().rect()).center();
    QWheelEvent event(centre, surface().mapToGlobal(centre), pixelDelta, angleDelta,
                      Qt::NoButton, modifiers, phase, false);
    event.setTimestamp(t);
    QApplication::sendEvent(&surface(), &event);
}

void CanvasTest::key(Qt::Key key)
{
    QTest::keyClick(&surface(), key);
}

PaintCounter::PaintCounter(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ++count_;
    // Returning false passes the event on, so the widget still paints.
    return false;
}

}  // namespace quor::testing
