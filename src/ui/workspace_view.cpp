/*
 * Places the window's parts and turns workspace signals into layout, notice and dialog changes.
 * relayout() is the centre: resizes, layout requests and the mode, panel and search signals lead
 * to it, and it computes a WorkspaceLayout, sets visibility, then geometry, then stacking.
 * presentSheets() compares the dialog on screen with what the workspace asks for, and a finished
 * dialog clears its request there. Drops are judged at once but carried out from the event loop.
 */
#include "ui/workspace_view.h"

#include "ui/batch_sheet.h"
#include "ui/crop_sheet.h"
#include "ui/doc_canvas.h"
#include "ui/drop_outline.h"
#include "ui/file_drop.h"
#include "ui/header.h"
#include "ui/inspector.h"
#include "ui/notice.h"
#include "ui/organizer.h"
#include "ui/page_controls.h"
#include "ui/review_export.h"
#include "ui/sidebar.h"
#include "ui/theme.h"
#include "ui/tool_rail.h"
#include "workspace/workspace.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QTimer>

namespace quor {

WorkspaceView::WorkspaceView(Workspace& s, QWidget* parent, QSize expected) : QWidget(parent), s_(s)
{
    setAcceptDrops(true);
    setAutoFillBackground(false);
    // Every pixel is painted (the frame and the desk), so nothing is filled beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(Theme::font(13));

    // The canvas first: with the expected size it starts drawing the page at once.
    QSize canvasSize;
    if (expected.isValid()) {
        // Without a tool rail (whose width is known once it is made) the canvas's size, and so
        // the page's scale, follow from the size alone.
        const WorkspaceLayout layout = WorkspaceLayout::compute(
            {double(expected.width()), s.mode(), s.sidebar(), s.inspector(), s.find().showFind()});
        if (!layout.organizer && !layout.tools)
            canvasSize = canvasRect(expected, layout, 0).size();
    }
    canvas_ = new DocCanvas(s, this, canvasSize);
    sidebar_ = new Sidebar(s, this);
    pageControls_ = new PageControls(s, this);
    header_ = new Header(s, this);
    notice_ = new Notice(this);
    dropOutline_ = new DropOutline(this);
    notice_->hide();
    dropOutline_->hide();

    // Connected before relayout() below sets the canvas's geometry, so a scale reported from then
    // on reaches scale_ and the page controls.
    connect(canvas_, &DocCanvas::scaleChanged, this, [this](qreal scale) {
        scale_ = scale;
        pageControls_->setScale(scale);
    });

    // The loop works because these three signals have one type; showFindChanged belongs to
    // FindSession and needs its own connect.
    for (auto signal : {&Workspace::modeChanged, &Workspace::sidebarChanged,
                        &Workspace::inspectorChanged})
        connect(&s, signal, this, &WorkspaceView::relayout);
    connect(&s.find(), &FindSession::showFindChanged, this, &WorkspaceView::relayout);
    connect(&s, &Workspace::messageChanged, this, &WorkspaceView::showNotice);
    connect(&s, &Workspace::showingReviewChanged, this, &WorkspaceView::presentSheets);
    connect(&s, &Workspace::documentToolChanged, this, &WorkspaceView::presentSheets);
    connect(&s, &Workspace::darkChanged, this, [this] { update(); });

    relayout();
    showNotice();
    // A dialog asked for before the view existed is shown once the window is up.
    QTimer::singleShot(0, this, &WorkspaceView::presentSheets);
}

WorkspaceView::~WorkspaceView()
{
    // Left to the base destructor, the dialog would be deleted after sheet_ and the other members
    // are gone. Disconnecting first keeps its finished handler from running on a view that is
    // being destroyed.
    if (sheet_) {
        sheet_->disconnect(this);
        delete sheet_;
    }
}

// Returns the rail hidden when it has just been made; relayout() decides when it shows.
ToolRail* WorkspaceView::toolRail()
{
    if (!toolRail_) {
        toolRail_ = new ToolRail(s_, this);
        toolRail_->hide();
    }
    return toolRail_;
}

Inspector* WorkspaceView::inspector()
{
    if (!inspector_) {
        inspector_ = new Inspector(s_, this);
        inspector_->hide();
    }
    return inspector_;
}

Organizer* WorkspaceView::organizer()
{
    if (!organizer_) {
        organizer_ = new Organizer(s_, this);
        organizer_->hide();
    }
    return organizer_;
}

void WorkspaceView::prepareFirstFrame()
{
    relayout();
    // isVisibleTo() asks whether the canvas would show once the view does; isVisible() would be
    // false before the window is up.
    if (canvas_->isVisibleTo(this))
        canvas_->warmUp();
}

bool WorkspaceView::event(QEvent* event)
{
    // A part whose size changed (the tool rail rebuilt for a mode, the pager for a longer
    // document) asks its parent to lay out again.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return QWidget::event(event);
}

void WorkspaceView::resizeEvent(QResizeEvent*)
{
    relayout();
}

void WorkspaceView::relayout()
{
    const int W = width();
    const int H = height();
    layout_ = WorkspaceLayout::compute(
        {double(W), s_.mode(), s_.sidebar(), s_.inspector(), s_.find().showFind()});

    const int top = WorkspaceLayout::headerHeight;
    const int mainHeight = qMax(0, H - top);
    header_->setGeometry(0, 0, W, top);

    // Hidden columns that were never shown are not made yet.
    if (layout_.organizer || organizer_)
        organizer()->setVisible(layout_.organizer);
    sidebar_->setVisible(layout_.left > 0);
    // A column that exists is visited even when it has no width, because it may have to be hidden.
    if (layout_.right > 0 || inspector_)
        inspector()->setVisible(layout_.right > 0);
    if (layout_.tools || toolRail_)
        toolRail()->setVisible(layout_.tools);
    canvas_->setVisible(!layout_.organizer);
    pageControls_->setVisible(layout_.pageControls);

    if (layout_.organizer) {
        // Never null here: the accessor call above has made it whenever the layout asks for the
        // organiser.
        organizer_->setGeometry(0, top, W, mainHeight);
    } else {
        const int left = layout_.left;
        const int right = W - layout_.right;
        sidebar_->setGeometry(0, top, layout_.left, mainHeight);
        if (inspector_)
            inspector_->setGeometry(right, top, layout_.right, mainHeight);

        // On a mode change the view hears modeChanged before the rail does, having connected
        // first, so this hint may still describe the old buttons. The rail's rebuild then requests
        // another layout pass.
        const QSize rail = layout_.tools ? toolRail_->sizeHint() : QSize();
        const QRect canvas = canvasRect(size(), layout_, rail.width());
        const int rowHeight = canvas.height();
        if (layout_.tools) {
            // Centred in the canvas row and cut to its height: a rail of 180 in a row of 681
            // starts 250 below the header.
            const int railHeight = qMin(rail.height(), rowHeight);
            toolRail_->setGeometry(left + WorkspaceLayout::toolRailLeading,
                                   top + (rowHeight - railHeight) / 2, rail.width(), railHeight);
        }
        canvas_->setGeometry(canvas);

        const QSize bar = pageControls_->sizeHint();
        // The bar is centred between the side columns, not in the window, and is never wider than
        // that gap.
        const int barWidth = qMin(bar.width(), right - left);
        pageControls_->setGeometry(left + (right - left - barWidth) / 2, top + rowHeight, barWidth,
                                   WorkspaceLayout::pageControlsHeight);
    }
    // A child made late by an accessor lies above its older siblings, so the stacking is set again
    // on each pass.
    header_->raise();
    notice_->raise();
    dropOutline_->setGeometry(rect());
    dropOutline_->raise();
    // The notice is placed from the view's size, so it must follow a resize; with a message
    // present it also ends up above the drop outline.
    showNotice();
    update();
}

// Static and free of members, so the constructor can use it before any part exists. In read mode
// at 1200 by 800 with the sidebar open and no search, x is 155, the width 1200 - 155 = 1045 and
// the height 800 - 64 - (41 + 14) = 681.
QRect WorkspaceView::canvasRect(QSize size, const WorkspaceLayout& layout, int railWidth)
{
    const int top = WorkspaceLayout::headerHeight;
    const int mainHeight = qMax(0, size.height() - top);
    const int controls = WorkspaceLayout::pageControlsHeight + WorkspaceLayout::pageControlsBelow;
    const int rowHeight = qMax(0, mainHeight - controls);
    int x = layout.left;
    if (layout.tools)
        x += WorkspaceLayout::toolRailLeading + railWidth;
    const int right = size.width() - layout.right;
    return QRect(x, top, qMax(0, right - layout.canvasTrailing - x), rowHeight);
}

void WorkspaceView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::frame.color());
    if (!layout_.organizer) {
        const int top = WorkspaceLayout::headerHeight;
        // The desk spans the gap between the columns, so it also lies behind the tool rail and the
        // page controls.
        p.fillRect(QRect(layout_.left, top, width() - layout_.left - layout_.right, height() - top),
                   Theme::desk.color());
    }
}

void WorkspaceView::showNotice()
{
    const std::optional<QString>& message = s_.message();
    if (!message) {
        notice_->hide();
        return;
    }
    notice_->setText(*message);
    const QSize size = notice_->sizeHint();
    // Leaves 12 on each side: in a view 400 wide, a notice that wants 500 gets 376 and starts at
    // 12.
    const int width = qMin(size.width(), qMax(0, this->width() - 24));
    notice_->setGeometry((this->width() - width) / 2,
                         height() - WorkspaceLayout::noticeAboveBottom - size.height(), width,
                         size.height());
    notice_->show();
    notice_->raise();
}

// Can be called at any time, since it acts only on a difference between the sheet and the request.
// The review wins when a document tool is requested as well.
void WorkspaceView::presentSheets()
{
    const bool review = s_.showingReview();
    const std::optional<DocumentTool> tool = s_.documentTool();

    // The sheet on screen stays while it is still the one asked for.
    if (sheet_) {
        // A tool's sheet gives way as soon as the review is requested or the tool differs; a
        // review sheet stays for as long as the review is requested.
        const bool same = sheetIsReview_ ? review
                                         : (!review && tool && sheetTool_ == tool);
        if (same)
            return;
        // Must come before close(), which emits finished: going from crop to a batch export, the
        // handler would clear the document tool and lose the new request.
        sheet_->disconnect(this);
        sheet_->close();
        sheet_->deleteLater();
        sheet_ = nullptr;
    }
    if (!review && !tool)
        return;

    QDialog* dialog = nullptr;
    if (review) {
        dialog = new ReviewExport(s_, this);
    } else if (tool->isCrop()) {
        dialog = new CropSheet(s_, this);
    } else {
        dialog = new BatchSheet(s_, *tool->format(), this);
    }
    sheetIsReview_ = review;
    sheetTool_ = review ? std::nullopt : tool;
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setPalette(Theme::palette(s_.dark()));
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (sheet_ != dialog)
            return;
        // Cleared before the setters below, because their change signals run presentSheets()
        // again; it must find no sheet, and may then open one for a request that remains.
        sheet_ = nullptr;
        dialog->deleteLater();
        if (sheetIsReview_)
            s_.setShowingReview(false);
        else
            s_.setDocumentTool(std::nullopt);
    });
    sheet_ = dialog;
    dialog->open();
}

void WorkspaceView::setDropping(bool dropping)
{
    if (dropping_ == dropping)
        return;
    dropping_ = dropping;
    dropOutline_->setVisible(dropping);
    dropOutline_->raise();
}

void WorkspaceView::dragEnterEvent(QDragEnterEvent* event)
{
    // Anything with URLs is accepted at this stage; FileDrop::plan() sorts out the files after the
    // drop.
    if (event->mimeData()->hasUrls()) {
        event->acceptProposedAction();
        setDropping(true);
    }
}

void WorkspaceView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void WorkspaceView::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropping(false);
}

void WorkspaceView::dropEvent(QDropEvent* event)
{
    // Qt sends no drag-leave after a drop, so the outline has to be taken down here.
    setDropping(false);
    if (dropUrls(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool WorkspaceView::dropUrls(const QList<QUrl>& urls)
{
    if (urls.isEmpty())
        return false;
    const bool appends = FileDrop::appends(s_.mode(), s_.isSample(), s_.dirty());
    // A weak pointer does not keep a closed session alive, and unlike a raw address it cannot
    // match a new session made in the same place.
    const std::weak_ptr<DocumentSession> noted = s_.sharedSession();
    // With this as the context object, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this, urls, appends, noted] {
        const FileDrop drop = FileDrop::plan(urls, appends);
        if (drop.action == FileDrop::Action::none || noted.lock() != s_.sharedSession())
            return;
        switch (drop.action) {
        case FileDrop::Action::append:
            s_.merge(drop.paths, false);
            break;
        case FileDrop::Action::open:
            s_.open(drop.paths.first());
            break;
        case FileDrop::Action::combine:
            s_.merge(drop.paths, true);
            break;
        case FileDrop::Action::none:
            break;
        }
    });
    // True means the URLs were taken on, not that a file will open: the plan may still come out as
    // none.
    return true;
}

}  // namespace quor
