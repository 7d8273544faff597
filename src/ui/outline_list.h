// OutlineList: the left column's outline: one row per outline entry whose page is in the open
// document, indented by depth (8 points a level, at most four levels), with the entry's title
// (at most two lines) and its page number. A click shows the entry's page; the entry of the
// shown page is drawn active. A document without usable entries shows "文档没有内置目录".
//
// Ownership: a child of the Sidebar; the Workspace outlives it. Rows are rebuilt when the page
// list changes (which also happens when the document is replaced). Coordinates: logical pixels.
// Threading: UI thread. Nothing throws.
#pragma once

#include <QScrollArea>

#include <vector>

namespace quor {

class Workspace;
struct Chapter;

class OutlineList : public QScrollArea {
    Q_OBJECT

public:
    // An outline entry that leads to a page of the document, with that page's index.
    struct Entry {
        QString title;
        int depth = 0;
        int target = 0;
    };
    // The chapters whose page is (still) a page of the document, in order.
    static std::vector<Entry> entries(Workspace& s);

    explicit OutlineList(Workspace& s, QWidget* parent = nullptr);

    // The row buttons, in order (tests).
    QList<QWidget*> rows() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    class Content;
    class Row;

    void rebuild();
    void fit();

    Workspace& s_;
    Content* content_;
};

}  // namespace quor
