// MenuCommand: the commands of the menu bar that act on the Workspace, by their fixed tags.
// Items without a tag (about, hide, quit, close, cut, copy, paste, select all, minimise, zoom)
// are standard actions of the application or the focused widget.
#pragma once

namespace quor {

enum class MenuCommand {
    open = 1,
    openSample = 2,
    exportCopy = 3,
    undo = 4,
    redo = 5,
    search = 6,
    zoomIn = 7,
    zoomOut = 8,
    fitPage = 9,
    previousPage = 10,
    nextPage = 11,
    sidebar = 12,
    findNext = 15,
    findPrevious = 16,
    exportReview = 17,
    combine = 18,
    crop = 19,
    readMode = 20,
    annotateMode = 21,
    organizeMode = 22,
    signMode = 23,
    split = 24,
    exportImages = 25,
    extractText = 26,
    append = 27,
    searchable = 28,
    compress = 29,
};

}  // namespace quor
