/*
 * Chooses the visible parts and column widths from the mode, window width and panel flags.
 */
#include "ui/workspace_layout.h"

namespace quor {

WorkspaceLayout WorkspaceLayout::compute(const Input& in)
{
    WorkspaceLayout layout;
    if (in.mode == Mode::organize) {
        layout.organizer = true;
        return layout;
    }
    const bool editing = in.mode == Mode::annotate || in.mode == Mode::sign;
    // At width 1210 the column gets 155, at 1211 it gets 182; an open search takes 270 at either.
    if (in.sidebar)
        layout.left = in.searching ? 270 : in.width > 1210 ? 182 : 155;
    if (editing && in.inspector)
        layout.right = in.width > 1250 ? 298 : 254;
    layout.tools = editing;
    layout.canvasTrailing = editing && in.width > 1310 && !in.searching ? 33 : 0;
    layout.pageControls = true;
    return layout;
}

}  // namespace quor
