/*
 * Keeps one region and one all-pages flag, and draws every control of the sheet from them. Slider
 * moves, handle drags and the reset button go through setRegion, which stores the region and calls
 * refresh; refresh then writes the state back to the preview, handles, sliders, labels and
 * buttons. Signals of the workspace run the same refresh, so a change of pages or selection shows
 * at once. The document itself is touched only in apply, which passes the chosen pages and the
 * region to the session.
 */
#include "ui/crop_sheet.h"

#include "engine/pdf_page.h"
#include "io/paper_error.h"
#include "model/page_geometry.h"
#include "ui/crop_handles.h"
#include "ui/theme_fill.h"
#include "workspace/workspace.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QSlider>
#include <QVBoxLayout>

namespace quor {

namespace {

constexpr int kHeight = 456;
constexpr int kPreviewWidth = 396;
constexpr int kControlsWidth = 316;
constexpr int kThumbWidth = 460;

// The placeholder is replaced after the lookup, so a translation may put the number anywhere: "第
// %lld 页" with 3 gives "第 3 页".
QString counted(const char* text, qint64 number)
{
    return localized(text).replace(QStringLiteral("%lld"), QString::number(number));
}

}  // namespace

// The preview column's image area: the thumbnail stretched to the page's displayed
// proportions, centred, with the crop handles covering the image exactly.
class CropPreview : public QWidget {
public:
    explicit CropPreview(QWidget* parent) : QWidget(parent), handles(new CropHandles(this))
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void present(const QImage& image, const QSizeF& displayed)
    {
        image_ = image;
        displayed_ = displayed;
        place();
        update();
    }

    // The smaller of the two ratios makes the page fit both ways. A page of 612 x 792 in an area
    // of 306 x 500 gets min(0.63, 0.5) = 0.5, so it is 306 x 396 and starts 52 below the top.
    // Empty until present has given a page size.
    QRectF imageRect() const
    {
        const qreal W = width(), H = height();
        if (displayed_.isEmpty() || W <= 0 || H <= 0)
            return {};
        const qreal scale = std::min(H / displayed_.height(), W / displayed_.width());
        const QSizeF size = displayed_ * scale;
        return QRectF(QPointF((W - size.width()) / 2, (H - size.height()) / 2), size);
    }

    CropHandles* handles;

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target = imageRect();
        if (image_.isNull())
            p.fillRect(target, Qt::white);
        else
            p.drawImage(target, image_);
    }

private:
    // Runs on a new page size and on a new widget size, since either moves the image. The
    // rectangle is rounded outwards to whole pixels.
    void place() { handles->setGeometry(imageRect().toAlignedRect()); }

    QImage image_;
    QSizeF displayed_;
};

CropSheet::CropSheet(Workspace& s, QWidget* parent) : Sheet(parent), s_(s)
{
    setWindowTitle(localized("裁剪页面"));
    build();
    for (auto signal : {&Workspace::pagesChanged, &Workspace::selectedChanged,
                        &Workspace::modeChanged, &Workspace::pageIndexChanged})
        connect(&s_, signal, this, &CropSheet::refresh);
    connect(&s_, &Workspace::pageLooksChanged, this, &CropSheet::refresh);
    // Must follow build: refresh uses the widgets made there and fills in the texts that were left
    // empty.
    refresh();
}

void CropSheet::build()
{
    setFixedSize(kPreviewWidth + kControlsWidth, kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    // The preview column: the desk behind the page preview and its caption.
    auto* previewColumn = new ThemeFill(Theme::desk, this);
    previewColumn->setFixedWidth(kPreviewWidth);
    auto* previewLayout = new QVBoxLayout(previewColumn);
    previewLayout->setContentsMargins(24, 24, 24, 24);
    previewLayout->setSpacing(12);
    preview_ = new CropPreview(previewColumn);
    connect(preview_->handles, &CropHandles::regionChanged, this, &CropSheet::setRegion);
    previewLayout->addWidget(preview_, 1);
    caption_ = new ThemedLabel(QString(), Theme::subtle, Theme::font(12), previewColumn);
    caption_->setAlignment(Qt::AlignCenter);
    previewLayout->addWidget(caption_, 0, Qt::AlignHCenter);
    row->addWidget(previewColumn);

    auto* controls = new QWidget(this);
    controls->setFixedWidth(kControlsWidth);
    auto* column = new QVBoxLayout(controls);
    column->setContentsMargins(22, 22, 22, 22);
    column->setSpacing(14);
    column->addWidget(new ThemedLabel(localized("裁剪页面"), Theme::ink,
                                      Theme::font(20, QFont::DemiBold), controls));
    auto* hint = new ThemedLabel(localized("拖动边角，或按百分比调整页边距。"), Theme::subtle,
                                 Theme::font(13), controls);
    hint->setWordWrap(true);
    column->addWidget(hint);

    using CropRegion::Edge;
    // This is the order on screen only. The arrays are indexed by the value of the Edge, so
    // refresh and the accessors do not depend on it.
    const std::pair<Edge, const char*> edges[] = {
        {Edge::top, "上"}, {Edge::bottom, "下"}, {Edge::left, "左"}, {Edge::right, "右"}};
    for (const auto& [edge, title] : edges) {
        auto* line = new QHBoxLayout();
        line->setSpacing(8);
        auto* name = new ThemedLabel(localized(title), Theme::ink, Theme::font(13), controls);
        name->setFixedWidth(48);
        auto* slider = new QSlider(Qt::Horizontal, controls);
        // Whole percent; 95 matches CropRegion::maximumMargin.
        slider->setRange(0, 95);
        slider->setSingleStep(1);
        slider->setPageStep(5);
        slider->setAccessibleName(localized(title));
        tint(*slider);
        // A plain copy, because a lambda cannot portably capture a structured binding before
        // C++20.
        const Edge which = edge;
        // The margin may be stopped short of the slider, and refresh then moves the slider back.
        // With the left margin at 50 %, pulling the right one to 80 leaves it at 45, since 5 % of
        // the page must remain.
        connect(slider, &QSlider::valueChanged, this, [this, which](int value) {
            setRegion(CropRegion::withMargin(region_, which, value / 100.0));
        });
        auto* value = new ThemedLabel(QString(), Theme::ink, Theme::font(13), controls);
        value->setTabular(true);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A fixed width keeps the slider's length the same while the number gains or loses a
        // digit.
        value->setFixedWidth(35);
        line->addWidget(name);
        line->addWidget(slider, 1);
        line->addWidget(value);
        column->addLayout(line);
        sliders_[std::size_t(edge)] = slider;
        percents_[std::size_t(edge)] = value;
    }

    allToggle_ = new QCheckBox(localized("应用到所有页面"), controls);
    allToggle_->setFont(Theme::font(13));
    tint(*allToggle_);
    connect(allToggle_, &QCheckBox::toggled, this, &CropSheet::setAllPages);
    column->addWidget(allToggle_);
    auto* note = new ThemedLabel(localized("裁剪只隐藏边缘内容，其他人仍可恢复。"), Theme::subtle,
                                 Theme::font(12), controls);
    note->setWordWrap(true);
    column->addWidget(note);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(8);
    resetButton_ = new SheetButton(localized("重置"), false, controls);
    cancelButton_ = new SheetButton(localized("取消"), false, controls);
    applyButton_ = new SheetButton(QString(), true, controls);
    // Only changes the region; the sheet stays open and nothing is written to the document.
    connect(resetButton_, &QAbstractButton::clicked, this, [this] { setRegion(CropRegion::whole); });
    connect(cancelButton_, &QAbstractButton::clicked, this, &CropSheet::reject);
    connect(applyButton_, &QAbstractButton::clicked, this, &CropSheet::apply);
    setDefaultButton(applyButton_);
    buttons->addWidget(resetButton_);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton_);
    buttons->addWidget(applyButton_);
    column->addLayout(buttons);
    row->addWidget(controls);
}

CropHandles* CropSheet::handles() const
{
    return preview_->handles;
}

// The region is stored as given, without clamping, so a caller must pass one that already keeps
// the limits of CropRegion. An equal region returns early, which ends the round when a control
// reports back the value it was just given.
void CropSheet::setRegion(const QRectF& region)
{
    if (region_ == region)
        return;
    region_ = region;
    refresh();
}

void CropSheet::setAllPages(bool all)
{
    if (all_ == all)
        return;
    all_ = all;
    refresh();
}

std::set<int> CropSheet::selection() const
{
    if (all_) {
        std::set<int> every;
        for (int i = 0; i < s_.count(); ++i)
            every.insert(i);
        return every;
    }
    // With no target pages the shown page stands in, so the result holds at least one page here.
    const std::set<int> target = s_.targetPages();
    return target.empty() ? std::set<int>{s_.pageIndex()} : target;
}

// The set is ordered, so this is the lowest index: targets 4 and 2 preview page 2. The all-pages
// flag does not change the preview.
int CropSheet::previewIndex() const
{
    const std::set<int> target = s_.targetPages();
    return target.empty() ? s_.pageIndex() : *target.begin();
}

void CropSheet::refresh()
{
    const int index = previewIndex();
    const auto& pages = s_.session().pages();
    // Used when the index names no page, so that the preview still has proportions to lay out.
    QSizeF displayed(612, 792);
    if (index >= 0 && index < int(pages.size()))
        displayed = displayedSize(*pages[std::size_t(index)]->pdf());
    preview_->present(s_.thumb(index, kThumbWidth), displayed);
    preview_->handles->setRegion(region_);
    // Indices count from 0, the caption from 1.
    caption_->setText(counted("第 %lld 页", index + 1));

    using CropRegion::Edge;
    for (Edge edge : {Edge::top, Edge::bottom, Edge::left, Edge::right}) {
        const qreal value = CropRegion::margin(region_, edge);
        QSlider* slider = sliders_[std::size_t(edge)];
        // Without the blocker the rounded slider value would come back through valueChanged and
        // overwrite the region: a margin dragged to 0.123 would turn into 0.12.
        const QSignalBlocker quiet(slider);
        slider->setValue(qRound(value * 100));
        percents_[std::size_t(edge)]->setText(QString::number(qRound(value * 100)) +
                                              QLatin1Char('%'));
    }

    // Hidden once the target pages already cover the document, where the choice would make no
    // difference.
    allToggle_->setVisible(int(s_.targetPages().size()) < s_.count());
    {
        const QSignalBlocker quiet(allToggle_);
        allToggle_->setChecked(all_);
    }
    applyButton_->setText(counted("裁剪 %lld 页", qint64(selection().size())));
    applyButton_->updateGeometry();
    // A region as wide and high as the page can only be the whole page, which would crop nothing
    // away.
    applyButton_->setEnabled(!(region_.width() == 1 && region_.height() == 1));
}

void CropSheet::apply()
{
    // apply is public and can be called without the button, so the button's condition is checked
    // again here.
    if (!applyButton_->isEnabled())
        return;
    try {
        s_.session().crop(selection(), region_);
    } catch (const PaperError& error) {
        s_.alert(error);
        return;
    }
    // Reached only when the crop succeeded; a failed one leaves the quick selection, the zoom, the
    // tool and the sheet as they were.
    s_.setQuickSelection(std::nullopt);
    s_.setZoom(std::nullopt);
    accept();
    s_.setDocumentTool(std::nullopt);
}

}  // namespace quor
