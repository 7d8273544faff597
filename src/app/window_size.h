// The main window's first size, from the screen's available area (without panels and docks):
// the available width less 68, within 980 ... 1400, and the available height less 54, within
// 655 ... 940; 1440 x 960 stands for the screen when there is none. Pure; never throws.
#pragma once

#include <QRect>
#include <QSize>

#include <optional>

namespace quor {

inline constexpr QSize kMinimumWindowSize{980, 655};

QSize initialWindowSize(const std::optional<QRect>& available);

}  // namespace quor
