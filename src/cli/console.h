// Writing UTF-8 text to standard output and standard error.
// Threading: the main thread. Nothing throws; write errors (a closed pipe) are ignored.
#pragma once

#include <QString>

namespace quor::cli {

// Writes text as is (no line break is added).
void writeOut(const QString& text);
void writeErr(const QString& text);
// Writes text followed by a line feed.
void printOut(const QString& text);
void printErr(const QString& text);
// Standard error is a terminal (progress is then drawn as a bar on one line).
bool stderrIsTerminal();

}  // namespace quor::cli
