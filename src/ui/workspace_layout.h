// WorkspaceLayout: where the root view puts its parts for a window width, mode and panel flags.
// The widths are fixed values chosen from the width (strict thresholds), not proportions, so
// the columns keep their size between the thresholds. Pure; any thread; never throws.
#pragma once

#include "workspace/mode.h"

namespace quor {

struct WorkspaceLayout {
    static constexpr int headerHeight = 64;
    static constexpr int pageControlsHeight = 41;
    static constexpr int pageControlsBelow = 14;
    static constexpr int toolRailLeading = 16;
    static constexpr int noticeAboveBottom = 72;

    struct Input {
        double width = 0;
        Mode mode = Mode::read;
        bool sidebar = true;
        bool inspector = true;
        bool searching = false;  // the search panel is open
    };

    bool organizer = false;     // the page organiser takes the whole main area
    int left = 0;               // the left column's width, 0 when hidden
    int right = 0;              // the right column's width, 0 when hidden
    bool tools = false;         // the tool rail is shown beside the canvas
    int canvasTrailing = 0;     // padding after the canvas
    bool pageControls = false;  // the page controls below the canvas

    static WorkspaceLayout compute(const Input& input);
};

}  // namespace quor
