// SearchResults: the search panel's list of hits, one row per hit of the find session (a model
// that grows as the scan publishes pages, painted by a delegate), so a long book's many hits
// cost nothing until they are on screen. A row shows "第 n 页" and the hit's snippet with the
// first occurrence of the query marked; the current hit's row is drawn active and scrolled into
// view whenever the current hit changes. A click makes that hit current and shows it.
// With no hits and no scan running the list says "输入要查找的文字" (empty query) or that
// nothing matched.
//
// Ownership: a child of the SearchPanel; the Workspace outlives it. Coordinates: the viewport's
// logical pixels. Threading: UI thread. Nothing throws.
#pragma once

#include <QListView>
#include <QTextLayout>

#include <vector>

namespace quor {

class Workspace;

class SearchResults : public QListView {
    Q_OBJECT

public:
    static constexpr int sidePadding = 12;
    static constexpr int rowSpacing = 6;
    static constexpr int rowPadding = 12;

    explicit SearchResults(Workspace& s, QWidget* parent = nullptr);

    // The text shown when there is nothing to list, or an empty string while rows (or a scan)
    // are there.
    QString emptyText() const;

    // The snippet's first occurrence of the trimmed query (ignoring case, not width) as a
    // format range; none for an empty query or no occurrence.
    static std::vector<QTextLayout::FormatRange> emphasis(const QString& snippet,
                                                          const QString& query);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Model;
    class Delegate;

    Workspace& s_;
    Model* model_;
};

}  // namespace quor
