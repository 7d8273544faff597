// ReviewExport: the window-modal dialog "本次批注页": the pages that received annotations,
// typed text or signatures in this session (DocumentSession::reviewPages), each with its
// thumbnail, counts and a check box; "导出副本…" hands the ticked pages to
// Workspace::saveReview and closes the sheet once a copy was written.
//
// Unticked pages are remembered by page id, so an exclusion stays with its page when pages
// move and drops out with it when it leaves the list; the list follows the session (an undo
// while the sheet is open removes a page that no longer has added marks).
// Ownership: child of the workspace view. Threading: UI thread. Nothing throws.
#pragma once

#include "model/review_page.h"
#include "ui/sheet_frame.h"

#include <QUuid>

#include <set>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace quor {

class ReviewRow;
class Workspace;

class ReviewExport : public Sheet {
    Q_OBJECT

public:
    explicit ReviewExport(Workspace& s, QWidget* parent = nullptr);

    // The page indices that would be exported: the listed pages not unticked.
    std::set<int> selection() const;
    // Writes the ticked pages through the workspace; closes the sheet when a copy was written.
    void exportCopy();

    // Parts of the sheet, for tests and the window's pictures.
    const std::vector<ReviewRow*>& rows() const { return rows_; }
    QScrollArea* list() const { return list_; }
    ThemedLabel* countLabel() const { return count_; }
    SheetButton* cancelButton() const { return cancelButton_; }
    SheetButton* exportButton() const { return exportButton_; }

private:
    void build();
    void rebuild();
    void refresh();

    Workspace& s_;
    std::vector<ReviewPage> pages_;
    std::set<QUuid> excluded_;

    QScrollArea* list_ = nullptr;
    QWidget* listContent_ = nullptr;
    QVBoxLayout* listLayout_ = nullptr;
    std::vector<ReviewRow*> rows_;
    ThemedLabel* count_ = nullptr;
    SheetButton* cancelButton_ = nullptr;
    SheetButton* exportButton_ = nullptr;
};

}  // namespace quor
