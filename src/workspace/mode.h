// Mode: the four working modes of the window, with their fixed raw values (the Chinese titles
// before the localisation lookup) and icon names. kAllModes lists them in the order the menu
// and the mode tabs show them. Threading: any thread. Nothing throws.
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quor {

enum class Mode { read, annotate, organize, sign };

inline constexpr std::array<Mode, 4> kAllModes = {Mode::read, Mode::annotate, Mode::organize,
                                                  Mode::sign};

// "阅读", "批注", "页面整理", "填写与签字".
QString rawValue(Mode mode);
// The raw value passed through the localisation lookup.
QString title(Mode mode);
// "book", "pencil.tip", "square.grid.2x2", "signature".
QString symbol(Mode mode);
// The mode whose raw value is exactly raw; nullopt for any other text.
std::optional<Mode> modeFromRawValue(const QString& raw);

}  // namespace quor
