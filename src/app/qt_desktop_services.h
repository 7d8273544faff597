// QtDesktopServices: the desktop services on Qt (placeholder until the dialogs land).
#pragma once

#include "workspace/desktop_services.h"

class QWidget;

namespace quor {

class QtDesktopServices : public DesktopServices {
public:
    void setWindow(QWidget* window) { window_ = window; }

    std::optional<QStringList> runOpenPanel(const OpenPanel& panel) override;
    std::optional<QString> runSavePanel(const SavePanel& panel) override;
    void showError(const QString& message) override;
    int runAlert(const Alert& alert) override;
    std::optional<QString> runTextPrompt(const QString& title, const QString& initial) override;
    void copyToClipboard(const QString& text) override;
    void revealInFileManager(const QString& path) override;

private:
    QWidget* window_ = nullptr;
};

}  // namespace quor
