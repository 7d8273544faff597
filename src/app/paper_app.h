// PaperApp: the application. It owns the Qt application object (when it made it), the one
// main window and its Workspace for the life of the process: it builds the menu bar, makes the
// workspace around a file handed over at launch or the built-in sample, sizes and shows the
// window, routes every menu command to the workspace (dispatchCommand), takes files handed
// over while it runs (a second `quor FILE` hands its file to the running one), and asks before
// the window closes or the program quits with unexported changes.
//
// Start-up: the menu bar first, then the workspace, then the window sized from the screen;
// a file that cannot be read leaves the sample open and is opened once more after the window
// is shown, so its alert appears over the window.
// Ownership: the desktop services outlive the workspace; the window outlives its root view.
// Threading: UI thread; the interface font is loaded on a thread of its own during start-up
// (FontWarmUp). Nothing throws out of it.
#pragma once

#include "app/menu_command.h"
#include "app/paper_window.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QApplication;
class QMenuBar;

namespace quor {

class DesktopServices;
class FontWarmUp;
class FontconfigLoading;

class QtDesktopServices;
class SingleInstance;
class Workspace;
class WorkspaceView;

class PaperApp : public QObject {
    Q_OBJECT

public:
    // The program: makes the Qt application object and the Qt desktop services.
    PaperApp(int& argc, char** argv);
    // Around an existing application object and the given services (tests).
    explicit PaperApp(DesktopServices& desktop);
    ~PaperApp() override;

    // The program's whole life: hands the command line's files to a running Quor and ends when
    // one takes them; otherwise launches and runs the event loop. The exit status.
    int run();

    // --- The steps of the application's life --------------------------------------------------

    // Builds the menu bar.
    void willFinishLaunching();
    // Makes the workspace (around the pending file, else the sample) and the window, sized
    // from the screen's available area (nullopt: no screen), and shows it.
    void didFinishLaunching(std::optional<QRect> available);
    // Files handed over by the system: only the first counts; before launch it becomes
    // pending, afterwards it is opened. An empty list brings the window forward.
    void openFiles(const QStringList& paths);
    // Whether the window may close now (asks about unexported changes).
    bool windowShouldClose();
    // The window is closing: quitting needs no further question.
    void windowWillClose();
    // Whether the program may quit now: without a question when closing, without a window or
    // with the window not visible; otherwise the user is asked to stop a running export
    // first, and then the workspace answers.
    bool shouldTerminate();
    // The quit command: quits when shouldTerminate agrees.
    void quit();
    // Runs the menu command; nothing before the workspace exists.
    void dispatchCommand(MenuCommand command);

    PaperWindow* window() const { return window_; }
    Workspace* workspace() const { return s_.get(); }
    WorkspaceView* view() const { return view_; }
    QMenuBar* menuBar() const { return menuBar_; }
    const std::optional<QString>& pending() const { return pending_; }
    bool closing() const { return closing_; }
    // The program has been asked to end (tests, where no event loop is left).
    bool terminated() const { return terminated_; }

private:
    // Asks whether to stop the exports still running; true when none runs or the user agrees.
    bool mayStopExports();
    // Ends the program: running exports are cancelled and cleaned up first.
    void terminate();

    std::unique_ptr<FontconfigLoading> fontconfig_;
    std::unique_ptr<QApplication> application_;
    std::unique_ptr<QtDesktopServices> ownDesktop_;
    DesktopServices& desktop_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<FontWarmUp> fonts_;

    QPointer<PaperWindow> window_;
    std::unique_ptr<Workspace> s_;
    WorkspaceView* view_ = nullptr;
    QMenuBar* menuBar_ = nullptr;
    std::optional<QString> pending_;
    bool closing_ = false;
    bool terminated_ = false;
};

}  // namespace quor
