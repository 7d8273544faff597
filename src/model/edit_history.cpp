/*
 * Moves entries between two stacks: perform pushes onto the undo stack, and undo and redo each pop
 * an entry, run one of its actions and push it onto the other stack. Those three copy the flags
 * first, change the stacks, signal that, then set the revision and announce the flags against the
 * copy. An entry keeps the revision on both sides of its edit, so undoing back to the exported
 * state makes the document clean again.
 */
#include "model/edit_history.h"

namespace quor {

EditHistory::EditHistory(bool needsExport, QObject* parent)
    : QObject(parent), revision_(QUuid::createUuid())
{
    if (!needsExport)
        baseline_ = revision_;
}

bool EditHistory::dirty() const
{
    // Once something is exported the baseline no longer counts: after exporting B, undoing to the
    // baseline A is dirty.
    const std::optional<QUuid>& saved = exportedRevision_ ? exportedRevision_ : baseline_;
    return !saved || *saved != revision_;
}

EditHistory::Flags EditHistory::flags() const
{
    return {dirty(), canUndo(), canRedo()};
}

void EditHistory::announce(const Flags& before)
{
    const Flags now = flags();
    if (now.canUndo != before.canUndo)
        emit canUndoChanged(now.canUndo);
    if (now.canRedo != before.canRedo)
        emit canRedoChanged(now.canRedo);
    if (now.dirty != before.dirty)
        emit dirtyChanged(now.dirty);
}

void EditHistory::setRevision(const QUuid& revision)
{
    if (revision == revision_)
        return;
    revision_ = revision;
    emit revisionChanged(revision_);
}

void EditHistory::perform(EditImpact impact, Action apply, Action reverse)
{
    const Flags before = flags();
    Entry entry{revision_, QUuid::createUuid(), std::move(impact), std::move(apply),
                std::move(reverse)};
    entry.apply();
    const QUuid after = entry.after;
    undoStack_.push_back(std::move(entry));
    const bool hadRedo = !redoStack_.empty();
    // If the exported revision lay among these entries, no undo or redo can reach it again, so the
    // document stays dirty until the next export.
    redoStack_.clear();
    // Observers hear of the change once the history is consistent again.
    emit undoStackChanged();
    if (hadRedo)
        emit redoStackChanged();
    setRevision(after);
    announce(before);
}

std::optional<EditImpact> EditHistory::undo()
{
    if (undoStack_.empty())
        return std::nullopt;
    const Flags before = flags();
    Entry entry = std::move(undoStack_.back());
    undoStack_.pop_back();
    entry.reverse();
    const QUuid target = entry.before;
    // Copied, not moved: the entry goes to the redo stack and redo needs its impact again.
    EditImpact impact = entry.impact;
    redoStack_.push_back(std::move(entry));
    emit undoStackChanged();
    emit redoStackChanged();
    setRevision(target);
    announce(before);
    return impact;
}

std::optional<EditImpact> EditHistory::redo()
{
    if (redoStack_.empty())
        return std::nullopt;
    const Flags before = flags();
    Entry entry = std::move(redoStack_.back());
    redoStack_.pop_back();
    entry.apply();
    const QUuid target = entry.after;
    EditImpact impact = entry.impact;
    undoStack_.push_back(std::move(entry));
    emit redoStackChanged();
    emit undoStackChanged();
    setRevision(target);
    announce(before);
    return impact;
}

void EditHistory::markExported()
{
    if (exportedRevision_ == revision_)
        return;
    const Flags before = flags();
    exportedRevision_ = revision_;
    emit exportedRevisionChanged();
    announce(before);
}

}  // namespace quor
