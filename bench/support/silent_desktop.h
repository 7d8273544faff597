// SilentDesktop: desktop services for benchmarks, where nobody answers dialogs: panels and
// prompts are cancelled, alerts take their second button, errors go to standard error.
#pragma once

#include "workspace/desktop_services.h"

#include <cstdio>

namespace quor::bench {

class SilentDesktop : public DesktopServices {
public:
    std::optional<QStringList> runOpenPanel(const OpenPanel&) override { return std::nullopt; }
    std::optional<QString> runSavePanel(const SavePanel&) override { return std::nullopt; }
    void showError(const QString& message) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
    int runAlert(const Alert&) override { return 1001; }
    std::optional<QString> runTextPrompt(const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void copyToClipboard(const QString&) override {}
    void revealInFileManager(const QString&) override {}
};

}  // namespace quor::bench
