// Helpers for the live-window journeys: the application launched around a copy of a corpus
// file, input that travels the way the window system delivers it (through the window's
// QWindow, so Qt finds the widget under the point itself), and waiting on the event loop.
// Coordinates: a widget's own logical pixels unless a name says global.
// Threading: the test's (UI) thread.
#pragma once

#include "app/paper_app.h"
#include "support/corpus.h"
#include "support/scripted_desktop.h"
#include "workspace/workspace_resources.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <memory>

namespace quor::live {

// Runs the event loop until done() holds or the time runs out; whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int milliseconds = 10000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// The top-level QWindow a widget is drawn in, and the point in that window's coordinates.
inline QWindow* windowOf(QWidget* widget)
{
    return widget->window()->windowHandle();
}
inline QPoint inWindow(QWidget* widget, QPoint point)
{
    return widget->mapTo(widget->window(), point);
}

// A left click at a point of the widget (its centre by default).
inline void click(QWidget* widget, std::optional<QPoint> point = std::nullopt)
{
    const QPoint at = point.value_or(widget->rect().center());
    QTest::mouseClick(windowOf(widget), Qt::LeftButton, {}, inWindow(widget, at));
}

// A key pressed and released on the widget's window, as the keyboard delivers it to the
// window's focus widget (shortcuts included).
inline void key(QWidget* widget, Qt::Key k, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(windowOf(widget), k, modifiers);
}

// The application around a copy of a corpus file, launched and mapped on the X display.
struct LiveApp {
    explicit LiveApp(const QString& corpusFile)
    {
        WorkspaceResources::setDirectory(QUOR_RESOURCES_DIR);
        const QString copy = dir.filePath(QFileInfo(corpusFile).fileName());
        EXPECT_TRUE(QFile::copy(test::corpusPath(corpusFile), copy)) << corpusFile.toStdString();
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        app = std::make_unique<PaperApp>(desktop);
        app->openFiles({copy});
        app->willFinishLaunching();
        app->didFinishLaunching(QGuiApplication::primaryScreen()->availableGeometry());
        mapped = QTest::qWaitForWindowExposed(app->window());
        if (mapped) {
            app->window()->activateWindow();
            mapped = QTest::qWaitForWindowActive(app->window());
        }
    }
    ~LiveApp()
    {
        app.reset();
        WorkspaceResources::setDirectory({});
    }

    Workspace& workspace() const { return *app->workspace(); }

    QTemporaryDir dir;
    ScriptedDesktop desktop;
    std::unique_ptr<PaperApp> app;
    bool mapped = false;
};

}  // namespace quor::live
