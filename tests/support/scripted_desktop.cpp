// ScriptedDesktop: answers from queues, records every call.
#include "support/scripted_desktop.h"

#include <gtest/gtest.h>

namespace quor {

namespace {

// Takes the next answer, or reports the unexpected call and gives the fallback.
template <typename T>
T next(std::deque<T>& answers, const char* call, const QString& detail, const T& fallback)
{
    // ADD_FAILURE records a non-fatal failure, so the code under test carries on with the fallback
    // instead of reading the front of an empty deque.
    if (answers.empty()) {
        ADD_FAILURE() << "unscripted " << call << ": " << detail.toStdString();
        return fallback;
    }
    // Copied out first, because pop_front destroys the element.
    const T answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace

ScriptedDesktop::~ScriptedDesktop()
{
    // Only the four answer queues count; recorded calls that a test never looks at are no failure.
    const size_t left = openPanelAnswers.size() + savePanelAnswers.size() + alertAnswers.size()
        + textPromptAnswers.size();
    if (left != 0) {
        ADD_FAILURE() << left << " scripted answer(s) never asked for (open panel "
                      << openPanelAnswers.size() << ", save panel " << savePanelAnswers.size()
                      << ", alert " << alertAnswers.size() << ", text prompt "
                      << textPromptAnswers.size() << ")";
    }
}

std::optional<QStringList> ScriptedDesktop::runOpenPanel(const OpenPanel& panel)
{
    // Recorded before the answer is taken, so even an unscripted call shows up in openPanels.
    openPanels.push_back(panel);
    // T is spelled out because std::nullopt would otherwise deduce a second, conflicting type for
    // it.
    return next<std::optional<QStringList>>(openPanelAnswers, "open panel", panel.message,
                                            std::nullopt);
}

std::optional<QString> ScriptedDesktop::runSavePanel(const SavePanel& panel)
{
    savePanels.push_back(panel);
    return next<std::optional<QString>>(savePanelAnswers, "save panel", panel.suggestedName,
                                        std::nullopt);
}

void ScriptedDesktop::showError(const QString& message)
{
    // Needs no answer, so an unexpected error does not fail the test by itself; it only shows in
    // the list.
    errors.push_back(message);
}

int ScriptedDesktop::runAlert(const Alert& alert)
{
    alerts.push_back(alert);
    // Unscripted: answer as Escape would, or the last button when Escape presses none.
    const int cancel = alert.escapeButton >= 0
        ? alert.escapeButton
        : static_cast<int>(std::max<qsizetype>(alert.buttons.size() - 1, 0));
    // Answers number the buttons from 1000 in list order: three buttons without an escape button
    // fall back to 1002, and an empty list gives 1000, since the index is held at 0 or above.
    return next<int>(alertAnswers, "alert", alert.messageText, 1000 + cancel);
}

std::optional<QString> ScriptedDesktop::runTextPrompt(const QString& title, const QString& initial)
{
    textPrompts.push_back({title, initial});
    return next<std::optional<QString>>(textPromptAnswers, "text prompt", title, std::nullopt);
}

void ScriptedDesktop::copyToClipboard(const QString& text)
{
    clipboard.push_back(text);
}

void ScriptedDesktop::revealInFileManager(const QString& path)
{
    revealed.push_back(path);
}

}  // namespace quor
