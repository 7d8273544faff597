// ScriptedDesktop: a DesktopServices for headless tests. Each modal call takes the next answer
// from a queue the test filled beforehand and records what it was asked, so tests can assert
// titles, buttons, messages and suggested names. A call without a scripted answer fails the
// running test (ADD_FAILURE) and answers as if cancelled; answers left over when the object
// is destroyed fail it as well, since the code under test did not ask what the test expected.
// Threading: the test's thread.
#pragma once

#include "workspace/desktop_services.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

namespace quor {

class ScriptedDesktop : public DesktopServices {
public:
    ~ScriptedDesktop() override;

    // Scripted answers, consumed in order.
    std::deque<std::optional<QStringList>> openPanelAnswers;  // nullopt = cancelled
    std::deque<std::optional<QString>> savePanelAnswers;      // nullopt = cancelled
    std::deque<int> alertAnswers;                             // 1000, 1001, 1002 ...
    std::deque<std::optional<QString>> textPromptAnswers;     // nullopt = cancelled

    struct TextPrompt {
        QString title;
        QString initial;
    };

    // What the code under test asked for, in order.
    std::vector<OpenPanel> openPanels;
    std::vector<SavePanel> savePanels;
    std::vector<QString> errors;
    std::vector<Alert> alerts;
    std::vector<TextPrompt> textPrompts;
    std::vector<QString> clipboard;
    std::vector<QString> revealed;

    std::optional<QStringList> runOpenPanel(const OpenPanel& panel) override;
    std::optional<QString> runSavePanel(const SavePanel& panel) override;
    void showError(const QString& message) override;
    int runAlert(const Alert& alert) override;
    std::optional<QString> runTextPrompt(const QString& title, const QString& initial) override;
    void copyToClipboard(const QString& text) override;
    void revealInFileManager(const QString& path) override;
};

}  // namespace quor
