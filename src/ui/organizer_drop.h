// OrganizerDrop: what a page drag in the organiser carries and what a drop onto a cell does.
//
// A dragged page travels as the plain text "paper-page-<revision>-<index>": the document's
// revision (standard UUID text, braces removed) when the drag began and the page's zero-based
// index. A drop is taken only when the revision is still the current one, so a drag from an
// older state of the document (or another window) cannot move the wrong pages.
//
// Dropping page h onto the cell of page i: h is selected as a plain click would when it is not
// selected yet; a drop onto a selected cell is refused; otherwise the selected block moves
// after i when dragged forward (h < i) and before i when dragged backward, through
// Workspace::move, so it is one undoable edit.
// Threading: UI thread. Nothing throws.
#pragma once

#include <QString>
#include <QUuid>

#include <optional>
#include <set>

namespace quor {

class Workspace;

namespace OrganizerDrop {

inline constexpr char prefix[] = "paper-page-";

// The drag text for the page at index in the state named by revision.
QString payload(const QUuid& revision, int index);
// The page index the text names, when it is a drag of the current revision naming one of the
// count pages; nullopt for any other text.
std::optional<int> page(const QString& text, const QUuid& revision, int count);
// The move destination (Workspace::move) for dropping a selection onto the cell at target,
// dragged from the page at from; nullopt when target is selected (refused).
std::optional<int> destination(const std::set<int>& selected, int from, int target);
// Drops text onto the cell at target. True when the drop was taken (the selection moved or
// stayed where it already was); false when it was refused, and then the document is unchanged.
bool drop(Workspace& s, const QString& text, int target);

}  // namespace OrganizerDrop

}  // namespace quor
