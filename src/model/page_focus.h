// PageFocus: which page the window shows and which pages are selected, as a structure edit
// leaves them and as undo and redo give them back. A plain value; indices are zero-based.
#pragma once

#include <set>

namespace quor {

struct PageFocus {
    int index = 0;            // the page to show
    std::set<int> selection;  // the selected pages
    int anchor = 0;           // where a range selection extends from

    PageFocus() = default;
    PageFocus(int index, std::set<int> selection) : PageFocus(index, std::move(selection), index) {}
    PageFocus(int index, std::set<int> selection, int anchor)
        : index(index), selection(std::move(selection)), anchor(anchor)
    {
    }

    bool operator==(const PageFocus&) const = default;
};

}  // namespace quor
