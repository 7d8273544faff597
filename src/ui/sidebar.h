// Sidebar: the left column beside the page in the read, annotate and sign modes. While a search
// is open it shows only the SearchPanel; otherwise a header that switches between the page
// thumbnails and the outline ("页面" / "目录", Workspace::outline), the chosen list, and a
// footer saying whether the document's changes have been exported.
//
// Ownership: made by the WorkspaceView with the Workspace, which outlives it; the view gives it
// its geometry. It keeps no state of its own: everything follows the Workspace's signals.
// Coordinates: logical pixels. Threading: UI thread. Nothing throws.
#pragma once

#include <QString>
#include <QWidget>

namespace quor {

class Action;
class OutlineList;
class PageList;
class SearchPanel;
class Workspace;

class Sidebar : public QWidget {
    Q_OBJECT

public:
    static constexpr int headerHeight = 58;
    static constexpr int footerHeight = 44;

    explicit Sidebar(Workspace& s, QWidget* parent = nullptr);

    // The footer's text for the workspace's state.
    static QString status(const Workspace& s);

    PageList* pageList() const { return pages_; }
    OutlineList* outlineList() const { return outline_; }
    SearchPanel* searchPanel() const { return search_; }
    Action* pagesButton() const { return pagesButton_; }
    Action* outlineButton() const { return outlineButton_; }
    // What the header and the footer show now.
    QString title() const;
    QString footerText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Header;
    class Footer;

    void follow();

    Workspace& s_;
    QWidget* column_;
    Header* header_;
    Action* pagesButton_;
    Action* outlineButton_;
    PageList* pages_;
    OutlineList* outline_;
    Footer* footer_;
    SearchPanel* search_;
};

}  // namespace quor
