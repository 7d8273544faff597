#include "workspace/presentation_builder.h"

#include "engine/pdf_annotation.h"
#include "workspace/workspace.h"

#include <algorithm>

namespace quor {

PaperPresentation makePresentation(const Workspace& workspace, qreal scale, const QSizeF& overflow)
{
    const auto& pages = workspace.session().pages();
    // The page index is always in range after a command; the clamp only guards the snapshot.
    const int index = std::clamp(workspace.pageIndex(), 0, int(pages.size()) - 1);
    const DocumentPage& shown = *pages[size_t(index)];

    PaperPresentation p;
    p.page = shown.pdf();
    p.index = workspace.pageIndex();
    p.version = shown.version();
    p.tool = workspace.tool();
    p.scale = scale;
    p.overflow = overflow;
    p.viewport = QPointF(overflow.width() * workspace.pan().x(),
                         overflow.height() * workspace.pan().y());
    p.selection = workspace.quickSelection();

    const FindSession& find = workspace.find();
    // The page's hits lie at lower..upper of the whole hit list; a hit is the current one by
    // its position there.
    const auto range = find.ranges().find(workspace.pageIndex());
    if (range != find.ranges().end()) {
        const auto& hits = find.hits();
        const int upper = std::min(range->second.upper, int(hits.size()));
        for (int i = std::max(range->second.lower, 0); i < upper; ++i)
            p.highlights.push_back({hits[size_t(i)].selection, i == find.hitIndex()});
    }

    if (const auto& active = workspace.activeMark()) {
        for (const Mark& mark : workspace.marks()) {
            if (mark.annotation == active && mark.page == p.page) {
                p.activeBounds = mark.annotation->bounds();
                break;
            }
        }
    }
    p.boxColor = workspace.markColor();
    p.fields = workspace.mode() == Mode::read || workspace.mode() == Mode::sign;
    return p;
}

}  // namespace quor
