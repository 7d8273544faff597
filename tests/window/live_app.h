// LiveApp: the whole program on the test's X display, driven the way a person drives it. It
// launches a PaperApp around a ScriptedDesktop (which answers the panels and prompts) on the
// built-in sample, waits until the window is mapped and active, and offers the gestures the
// window tests use: clicking widgets and points of the shown page, typing committed text as an
// input method does (Chinese text arrives that way), drawing strokes with the mouse and
// pressing keys. Every gesture is an input event on a live widget; the helpers only find where
// to send it and wait until the window has taken it in.
//
// Coordinates: page points are in page space of the shown page (y up); the surface maps them
// to its own widget pixels, rounded to the nearest pixel as a real pointer would be.
// Ownership: one LiveApp per test; it owns the desktop double and the application.
// Threading: the test's thread, inside the QApplication of window_test_main.cpp.
#pragma once

#include "app/paper_app.h"
#include "support/scripted_desktop.h"
#include "workspace/mode.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>

class QWidget;

namespace quor {

class DocCanvas;
class PaperSurface;
class Workspace;
class WorkspaceView;

class LiveApp {
public:
    LiveApp();
    ~LiveApp();
    LiveApp(const LiveApp&) = delete;
    LiveApp& operator=(const LiveApp&) = delete;

    ScriptedDesktop desktop;

    PaperApp& app() { return app_; }
    Workspace& workspace() const;
    WorkspaceView& view() const;
    PaperSurface& surface() const;
    QWidget& window() const;

    // Clicks the centre of a widget (or the given point of it) with the left button.
    void click(QWidget* widget, std::optional<QPoint> at = std::nullopt);
    // Clicks the header's tab of the mode.
    void clickTab(Mode mode);
    // Clicks the shown page at a point of page space.
    void clickPage(const QPointF& pagePoint);
    // The widget pixel of the surface where a page point is shown.
    QPoint surfacePixel(const QPointF& pagePoint) const;
    // Gives the widget the keyboard by clicking it, then commits text as an input method does.
    void commitText(QWidget* widget, const QString& text);
    // Presses at the first point, moves through the others and releases at the last.
    void drag(QWidget* widget, const QList<QPoint>& points);
    // A hand-written looking stroke for a pad of the width: a run of cursive loops over the
    // middle of the pad, one point every few pixels as a mouse reports them.
    static QList<QPoint> handwriting(int width);
    // Presses a key with modifiers on the window (the menu shortcuts answer there).
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Lets the event loop run until the condition holds or the time runs out; its last answer.
    bool waitFor(const std::function<bool()>& condition, int milliseconds = 3000);
    // Runs the event loop for a while, for animations and pictures to settle.
    void settle(int milliseconds = 250);
    // What the screen shows of the window, frame excluded.
    QImage grabWindow() const;

private:
    PaperApp app_;
};

}  // namespace quor
