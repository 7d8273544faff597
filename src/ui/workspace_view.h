// WorkspaceView: the root view of the main window. It lays out the header, the mode's main
// area (the page organiser, or the left column, the canvas with the tool rail and the page
// controls, and the right column) from its own width, shows the transient notice, presents
// the document dialogs (review export, crop, batch export) as window-modal sheets while the
// Workspace asks for them, and takes files dropped on the window.
//
// It keeps no document state: everything is read from the Workspace, every change goes through
// its commands; the layout follows the Workspace's change signals and resizes.
// Ownership: the window owns the view; the Workspace outlives it. Threading: UI thread.
#pragma once

#include "ui/workspace_layout.h"
#include "workspace/document_tool.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

#include <QDialog>

namespace quor {

class DocCanvas;
class DocumentSession;
class DropOutline;
class Header;
class Inspector;
class Notice;
class Organizer;
class PageControls;
class Sidebar;
class ToolRail;
class Workspace;

class WorkspaceView : public QWidget {
    Q_OBJECT

public:
    // With the size the view will have (when the window is made at a known size), the shown
    // page starts being drawn, at the scale it will be shown at, as soon as the canvas exists,
    // while the other parts are still being made.
    explicit WorkspaceView(Workspace& s, QWidget* parent = nullptr, QSize expected = {});
    ~WorkspaceView() override;

    Workspace& workspace() const { return s_; }
    // The scale the canvas draws at (shared with the page controls).
    qreal scale() const { return scale_; }
    // The layout in effect.
    const WorkspaceLayout& layout() const { return layout_; }
    // The sheet on screen, if any.
    QDialog* sheet() const { return sheet_; }
    bool dropping() const { return dropping_; }

    // Acts on dropped file URLs as a drop does: the decision is taken now, the files are
    // opened on a later turn of the event loop, and only if the same document is still open.
    // False when there was nothing to drop.
    bool dropUrls(const QList<QUrl>& urls);

    // Lays the parts out for the view's present size and starts drawing the shown page, so a
    // window that is about to be shown paints its page sooner.
    void prepareFirstFrame();

    // The parts, for tests and the application.
    Header* header() const { return header_; }
    DocCanvas* canvas() const { return canvas_; }
    PageControls* pageControls() const { return pageControls_; }
    Sidebar* sidebar() const { return sidebar_; }
    // The columns a mode may not need are made when first shown or asked for.
    ToolRail* toolRail();
    Inspector* inspector();
    Organizer* organizer();
    Notice* notice() const { return notice_; }

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void relayout();
    void showNotice();
    void presentSheets();
    void setDropping(bool dropping);

    Workspace& s_;
    qreal scale_ = 1.0;
    bool dropping_ = false;
    // The canvas's rectangle in a view of this size laid out as layout, beside the tool rail
    // of this width when the layout has one.
    static QRect canvasRect(QSize size, const WorkspaceLayout& layout, int railWidth);

    WorkspaceLayout layout_;

    Header* header_;
    Organizer* organizer_ = nullptr;
    Sidebar* sidebar_;
    ToolRail* toolRail_ = nullptr;
    DocCanvas* canvas_;
    PageControls* pageControls_;
    Inspector* inspector_ = nullptr;
    Notice* notice_;
    DropOutline* dropOutline_;
    QPointer<QDialog> sheet_;
    bool sheetIsReview_ = false;
    std::optional<DocumentTool> sheetTool_;
};

}  // namespace quor
