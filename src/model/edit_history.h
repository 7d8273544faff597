// EditHistory: the undo and redo stacks of one session and the revisions (UUIDs) that name
// the states of its document, from which the "unexported changes" flag is derived.
//
// An edit is a pair of actions (apply, reverse) with the EditImpact it has. The history runs
// the actions; it does not know the document. Actions must not fail: every edit checks its
// input before it is performed.
// Observation: one signal per observed property, emitted only when the value changes; every
// push or pop notifies the observers of that stack. Derived flags (dirty, canUndo, canRedo)
// have their own signals, also emitted only on a change.
// Ownership: owned by its DocumentSession. Threading: UI thread only. Nothing throws.
#pragma once

#include "model/edit_impact.h"

#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace quor {

class EditHistory : public QObject {
    Q_OBJECT

public:
    using Action = std::function<void()>;

    // needsExport: true for a document that exists only in the window (combined from other
    // files); it then has no baseline and counts as unexported until a full copy is written.
    explicit EditHistory(bool needsExport, QObject* parent = nullptr);

    QUuid revision() const { return revision_; }
    std::optional<QUuid> baseline() const { return baseline_; }
    std::optional<QUuid> exportedRevision() const { return exportedRevision_; }

    // The current revision differs from the exported one, or, when nothing was exported,
    // from the baseline; a missing value counts as different.
    bool dirty() const;
    bool canUndo() const { return !undoStack_.empty(); }
    bool canRedo() const { return !redoStack_.empty(); }

    // Runs apply once, records the edit, empties the redo stack and moves to a new revision.
    void perform(EditImpact impact, Action apply, Action reverse);
    // Reverses the last edit and gives its impact; nullopt (and no change) when there is none.
    std::optional<EditImpact> undo();
    // Applies the last undone edit again and gives its impact; nullopt when there is none.
    std::optional<EditImpact> redo();
    // Records the current revision as the exported one (after a full copy was written).
    void markExported();

signals:
    void revisionChanged(QUuid revision);
    void exportedRevisionChanged();
    void undoStackChanged();
    void redoStackChanged();
    void dirtyChanged(bool dirty);
    void canUndoChanged(bool canUndo);
    void canRedoChanged(bool canRedo);

private:
    struct Entry {
        QUuid before;
        QUuid after;
        EditImpact impact;
        Action apply;
        Action reverse;
    };

    // The derived flags as they were, to announce the ones that changed.
    struct Flags {
        bool dirty, canUndo, canRedo;
    };
    Flags flags() const;
    void announce(const Flags& before);
    void setRevision(const QUuid& revision);

    std::vector<Entry> undoStack_;
    std::vector<Entry> redoStack_;
    QUuid revision_;
    std::optional<QUuid> baseline_;
    std::optional<QUuid> exportedRevision_;
};

}  // namespace quor
