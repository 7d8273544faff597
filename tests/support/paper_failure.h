// The message a call fails with, for tests of refusals: PaperError carries the exact text the
// user sees. Header only: it needs the file layer, which not every test program links.
#pragma once

#include "io/paper_error.h"

#include <QString>

#include <functional>

namespace quor::test {

// The PaperError message of the call, or "(no failure)" when it succeeds.
inline QString paperFailure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const PaperError& error) {
        return error.message();
    }
    return QStringLiteral("(no failure)");
}

}  // namespace quor::test
