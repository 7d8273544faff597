// QtDesktopServices: the desktop facilities of the window, made of Qt's own widgets: file
// panels (QFileDialog, never the platform's native one, so they behave and look the same on
// every desktop and follow the application palette), alerts (QMessageBox), the text prompt (a
// small QDialog), the clipboard and revealing a file in the file manager (D-Bus, else the
// folder is opened).
//
// Ownership: the window is borrowed (setWindow); the services never delete it. When a window is
// set every panel and alert is modal to that window; before that they are application modal.
// All calls block in a local event loop until the user answers.
// Threading: UI thread only. Nothing throws.
#pragma once

#include "workspace/desktop_services.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QCoreApplication;
class QTranslator;

namespace quor {

class QtDesktopServices : public DesktopServices {
public:
    QtDesktopServices() = default;

    // The window that panels and alerts belong to; null for none.
    void setWindow(QWidget* window) { window_ = window; }
    QWidget* window() const { return window_; }

    std::optional<QStringList> runOpenPanel(const OpenPanel& panel) override;
    std::optional<QString> runSavePanel(const SavePanel& panel) override;
    void showError(const QString& message) override;
    int runAlert(const Alert& alert) override;
    std::optional<QString> runTextPrompt(const QString& title, const QString& initial) override;
    void copyToClipboard(const QString& text) override;
    void revealInFileManager(const QString& path) override;

    // A file dialog name filter that lists each extension in lower and upper case, e.g.
    // "PDF 或图片 (*.pdf *.PDF *.png *.PNG)"; empty when every file is allowed.
    static QString nameFilter(const QStringList& extensions);

    // The path a save panel answers: unchanged when its file name already ends in one of the
    // allowed extensions (compared case-insensitively), else with "." and defaultSuffix
    // appended (a trailing dot is reused rather than doubled). An empty path stays empty.
    static QString withAllowedSuffix(const QString& path, const QStringList& allowedExtensions,
                                     const QString& defaultSuffix);

    // Installs Qt's own Simplified Chinese texts (the file panel's columns and places, the
    // edit menu of text fields) when the toolkit's translations are on the machine; the
    // translator belongs to app. Null when they are not installed. Call once at start-up.
    static QTranslator* installToolkitTexts(QCoreApplication& app);

    // The code runAlert answers when the alert ended without any of its buttons (it cannot be
    // closed that way while it has an Escape button).
    static constexpr int noButton = 0;

private:
    QPointer<QWidget> window_;
};

}  // namespace quor
