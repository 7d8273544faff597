/*
 * Leaves room around a new window within fixed bounds: 1000 x 700 gives 932 x 646, raised to 980 x
 * 655.
 */
#include "app/window_size.h"

#include <algorithm>

namespace quor {

QSize initialWindowSize(const std::optional<QRect>& available)
{
    const QSize screen = available ? available->size() : QSize(1440, 960);
    return QSize(std::clamp(screen.width() - 68, kMinimumWindowSize.width(), 1400),
                 std::clamp(screen.height() - 54, kMinimumWindowSize.height(), 940));
}

}  // namespace quor
