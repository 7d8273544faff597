// The look shared by the window's simple lists (page list, search results): no frame, no
// selection or keyboard focus of their own (the Workspace holds what is chosen), smooth
// vertical scrolling, no horizontal scroll bar, rows laid out again when the width changes.
// Threading: UI thread.
#pragma once

class QListView;

namespace quor {

void makePlainList(QListView& list);

}  // namespace quor
