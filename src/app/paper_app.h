// PaperApp: the application. It owns the Qt application object, the one main window and its
// Workspace for the life of the process: it builds the menu bar, makes the workspace around a
// file handed over at launch or the built-in sample, sizes and shows the window, routes every
// menu command to the workspace, takes files handed over while it runs, and asks before the
// window closes or the program quits with unexported changes.
// Threading: UI thread. Nothing throws out of it.
#pragma once

#include <QObject>

#include <memory>

class QApplication;

namespace quor {

class PaperApp : public QObject {
    Q_OBJECT

public:
    PaperApp(int& argc, char** argv);
    ~PaperApp() override;

    // Runs the event loop; the process's exit status.
    int run();

private:
    std::unique_ptr<QApplication> app_;
};

}  // namespace quor
