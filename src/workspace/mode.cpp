/*
 * Maps each mode to its fixed text and icon name through one table, and finds a mode again by
 * comparing raw texts, not localised titles.
 */
#include "workspace/mode.h"

#include "io/paper_error.h"

namespace quor {

namespace {

struct ModeInfo {
    const char* raw;
    const char* symbol;
};

const ModeInfo& info(Mode mode)
{
    static const ModeInfo table[] = {
        {"阅读", "book"},
        {"批注", "pencil.tip"},
        {"页面整理", "square.grid.2x2"},
        {"填写与签字", "signature"},
    };
    // The enum's number is the row, so rows must follow the enum's order: Mode::organize is 2 and
    // yields "页面整理".
    return table[static_cast<int>(mode)];
}

}  // namespace

QString rawValue(Mode mode)
{
    return QString::fromUtf8(info(mode).raw);
}

QString title(Mode mode)
{
    return localized(info(mode).raw);
}

QString symbol(Mode mode)
{
    return QString::fromUtf8(info(mode).symbol);
}

std::optional<Mode> modeFromRawValue(const QString& raw)
{
    for (Mode mode : kAllModes) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

}  // namespace quor
