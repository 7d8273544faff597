/*
 * Lists the session's review pages as tickable rows and exports the ticked ones. The constructor
 * builds the fixed frame once; rebuild then replaces the rows whenever marks, pages or page looks
 * change in the workspace. A toggle on a row edits the set of excluded page ids, and refresh
 * derives the count and the export button's state from it. Because selection() is computed from
 * the current pages and that set, the label, the button and the export agree on what is chosen.
 */
#include "ui/review_export.h"

#include "io/paper_error.h"
#include "ui/line.h"
#include "ui/review_row.h"
#include "ui/theme_fill.h"
#include "workspace/workspace.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace quor {

namespace {

constexpr int kWidth = 515;
constexpr int kThumbWidth = 96;
constexpr int kEmptyListHeight = 110;
constexpr int kVisibleRows = 3;

}  // namespace

ReviewExport::ReviewExport(Workspace& s, QWidget* parent) : Sheet(parent), s_(s)
{
    setWindowTitle(localized("本次批注页"));
    build();
    connect(&s_, &Workspace::marksChanged, this, &ReviewExport::rebuild);
    connect(&s_, &Workspace::pagesChanged, this, &ReviewExport::rebuild);
    connect(&s_, &Workspace::pageLooksChanged, this, &ReviewExport::rebuild);
    // Must follow build(), since it fills the list layout and updates the count label and export
    // button made there.
    rebuild();
}

void ReviewExport::build()
{
    setFixedWidth(kWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Ties the sheet to its size hint, so it grows and shrinks with the list height that rebuild()
    // sets.
    column->setSizeConstraint(QLayout::SetFixedSize);

    auto* header = new QVBoxLayout();
    header->setContentsMargins(22, 22, 22, 22);
    header->setSpacing(7);
    header->addWidget(new ThemedLabel(localized("本次批注页"), Theme::ink,
                                      Theme::font(21, QFont::DemiBold), this));
    auto* explain = new ThemedLabel(
        localized("仅列出本次新增批注、文字或笔迹的页面。导出的整页会保留原有批注。"),
        Theme::subtle, Theme::font(13), this);
    explain->setWordWrap(true);
    // 515 less the header's two margins of 22 leaves 471. Wrapped text needs a known width to work
    // out its height.
    explain->setFixedWidth(kWidth - 44);
    header->addWidget(explain);
    column->addLayout(header);
    column->addWidget(new Line(false, kWidth, 0, this));

    list_ = new QScrollArea(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->setFixedWidth(kWidth);
    // The scrolled content: the desk behind the rows, filling the whole visible area.
    listContent_ = new ThemeFill(Theme::desk, list_);
    listLayout_ = new QVBoxLayout(listContent_);
    listLayout_->setContentsMargins(14, 0, 14, 0);
    listLayout_->setSpacing(0);
    // The stretch stays behind the rows and takes up spare height, which keeps a short list at the
    // top.
    listLayout_->addStretch(1);
    list_->setWidget(listContent_);
    column->addWidget(list_);
    column->addWidget(new Line(false, kWidth, 0, this));

    auto* footer = new QHBoxLayout();
    footer->setContentsMargins(20, 20, 20, 20);
    footer->setSpacing(14);
    count_ = new ThemedLabel(QString(), Theme::ink, Theme::font(13, QFont::Medium), this);
    count_->setTabular(true);
    cancelButton_ = new SheetButton(localized("取消"), false, this);
    exportButton_ = new SheetButton(localized("导出副本…"), true, this);
    connect(cancelButton_, &QAbstractButton::clicked, this, &ReviewExport::reject);
    connect(exportButton_, &QAbstractButton::clicked, this, &ReviewExport::exportCopy);
    setDefaultButton(exportButton_);
    footer->addWidget(count_);
    footer->addStretch(1);
    footer->addWidget(cancelButton_);
    footer->addWidget(exportButton_);
    column->addLayout(footer);
}

void ReviewExport::rebuild()
{
    pages_ = s_.session().reviewPages();
    // Deleting a row also takes it out of the layout. It happens at once, so rebuild() must not be
    // called from a row's own toggled signal; that handler calls refresh() instead.
    for (ReviewRow* row : rows_)
        delete row;
    rows_.clear();
    int position = 0;
    for (const ReviewPage& page : pages_) {
        auto* row = new ReviewRow(page, s_.thumb(page.index, kThumbWidth), listContent_);
        // Set before the signal is connected, so restoring a remembered tick does not run the
        // handler below.
        row->setChecked(!excluded_.contains(page.id));
        // Copied for the handler, because page refers into pages_, which the next rebuild
        // replaces.
        const QUuid id = page.id;
        connect(row, &QAbstractButton::toggled, this, [this, id](bool ticked) {
            if (ticked)
                excluded_.erase(id);
            else
                excluded_.insert(id);
            refresh();
        });
        listLayout_->insertWidget(position++, row);
        rows_.push_back(row);
    }
    const int shown = std::min<int>(int(pages_.size()), kVisibleRows);
    // Two pages give two row heights plus 12; five pages give three row heights plus 12, and the
    // rest is reached by scrolling.
    list_->setFixedHeight(pages_.empty() ? kEmptyListHeight : shown * ReviewRow::kHeight + 12);
    refresh();
}

std::set<int> ReviewExport::selection() const
{
    // Ids in excluded_ without a listed page have no effect here, but they are kept: a page that
    // returns to the list comes back unticked.
    std::set<int> chosen;
    for (const ReviewPage& page : pages_)
        if (!excluded_.contains(page.id))
            chosen.insert(page.index);
    return chosen;
}

void ReviewExport::refresh()
{
    const std::set<int> chosen = selection();
    count_->setText(localized("已选 ") + QString::number(chosen.size()) + localized(" 页"));
    count_->updateGeometry();
    exportButton_->setEnabled(!chosen.empty());
}

void ReviewExport::exportCopy()
{
    const std::set<int> chosen = selection();
    // The button is disabled in this case, but the method can also be called directly.
    if (chosen.empty())
        return;
    // When nothing was saved the sheet stays open with its ticks unchanged.
    if (s_.saveReview(chosen)) {
        accept();
        s_.setShowingReview(false);
    }
}

}  // namespace quor
