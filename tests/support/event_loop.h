// Waiting in tests: running the Qt event loop for a while, or until a condition holds, so that
// queued signals, timers and background results reach the code under test.
// Threading: the test's thread.
#pragma once

#include <functional>

namespace quor::testing {

// Runs the event loop for ms milliseconds.
void spin(int ms);
// Runs the event loop until done() holds or timeoutMs passed; answers done().
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000);

}  // namespace quor::testing
