// Helpers shared by the commands: checking positional arguments, opening a document the way
// the window opens it, turning a typed page list into page indices, and stopping at a safe
// point after an interrupt.
// Threading: main thread. Errors: as stated per function.
#pragma once

#include "cli/command.h"

#include <QString>

#include <initializer_list>
#include <memory>
#include <vector>

namespace quor {
class DocumentSession;
}

namespace quor::cli {

// Throws UsageError when there are fewer positional arguments than names ("缺少参数 FILE。")
// or, unless the last one may repeat, more of them.
void requirePositional(const Arguments& args, std::initializer_list<const char*> names,
                       bool lastRepeats = false);

// Reads a PDF file and builds a session around it, as opening it in the window does. Throws
// PaperError with the window's message (unreadable, encrypted, no displayable page).
std::unique_ptr<DocumentSession> openSession(const QString& path);

// The zero-based page indices of --pages (every page when the option is absent). Throws
// UsageError with "请输入有效页码，例如 1-3, 5。" for a list that is not valid.
std::vector<int> pageIndices(const Arguments& args, int pageCount);

// The last path component.
QString fileName(const QString& path);

// Throws CancelledError once an interrupt was received.
void stopIfInterrupted(const CommandContext& context);

// Keeps a session whose command is done until the process ends. The process gives its memory
// back at once when it exits; freeing a large document object by object first would add a
// tenth to a fill's work. The sessions stay reachable, so leak checkers do not report them.
void keepUntilExit(std::unique_ptr<DocumentSession> session);

}  // namespace quor::cli
