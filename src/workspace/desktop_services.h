// DesktopServices: the desktop facilities that commands use outside the views: file panels,
// alerts, a text prompt, the clipboard and revealing a file in the file manager. Core code
// calls this interface; the application provides the Qt implementation and headless tests a
// scripted one. All calls run on the UI thread; panels and alerts are modal.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace quor {

class DesktopServices {
public:
    virtual ~DesktopServices() = default;

    struct OpenPanel {
        QStringList allowedExtensions;  // lower case, without the dot; empty allows all
        bool chooseFiles = true;
        bool chooseFolders = false;
        bool createFolders = false;
        bool multipleSelection = false;
        QString message;
        QString prompt;  // the confirm button's title
    };
    // The chosen paths, or nullopt when the panel was cancelled.
    virtual std::optional<QStringList> runOpenPanel(const OpenPanel& panel) = 0;

    struct SavePanel {
        // The types the panel allows, lower case without the dot; a name typed without one of
        // them gets defaultSuffix appended. Copies are always PDF.
        QStringList allowedExtensions{QStringLiteral("pdf")};
        QString defaultSuffix = QStringLiteral("pdf");
        QString suggestedName;
        QString message;
        QString prompt;
        QString directory;  // where the panel starts; empty for the default
    };
    // The chosen path, or nullopt when cancelled; it ends in one of allowedExtensions (the
    // default suffix is appended to a name typed without one). Refusing an existing file is the
    // writer's job.
    virtual std::optional<QString> runSavePanel(const SavePanel& panel) = 0;

    // An error alert with the message; returns when dismissed.
    virtual void showError(const QString& message) = 0;

    struct Alert {
        QString messageText;
        QString informativeText;
        QStringList buttons;       // in order; the first is the default button
        int escapeButton = -1;     // index of the button Escape presses; -1 for none
        int destructiveButton = -1;
    };
    // 1000, 1001, 1002 ... for the first, second, third button.
    virtual int runAlert(const Alert& alert) = 0;

    // A modal prompt with a one-line text field holding initial and the buttons "确定" and
    // "取消". The field's text when confirmed, nullopt otherwise.
    virtual std::optional<QString> runTextPrompt(const QString& title, const QString& initial) = 0;

    // Puts plain text on the clipboard.
    virtual void copyToClipboard(const QString& text) = 0;

    // Shows the file selected in the file manager.
    virtual void revealInFileManager(const QString& path) = 0;
};

}  // namespace quor
