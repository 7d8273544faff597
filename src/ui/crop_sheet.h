// CropSheet: the window-modal dialog "裁剪页面". On the left a preview of the first affected
// page (its thumbnail at width 460, shown at the page's displayed proportions) under the crop
// handles; on the right the four margin sliders in percent, the "应用到所有页面" toggle and the
// buttons. Applying crops the current page, the selected pages or every page to the region as
// one undoable edit (DocumentSession::crop); a failure is shown in an alert and the sheet
// stays open with its region.
//
// The region is in unit fractions of the displayed page (origin top left, y down); it starts
// with a 5 % margin on every side and never becomes narrower or shorter than 5 %.
// Ownership: child of the workspace view. Threading: UI thread. Nothing throws.
#pragma once

#include "ui/crop_region.h"
#include "ui/sheet_frame.h"

#include <QRectF>

#include <array>
#include <set>

class QCheckBox;
class QSlider;

namespace quor {

class CropHandles;
class CropPreview;
class Workspace;

class CropSheet : public Sheet {
    Q_OBJECT

public:
    explicit CropSheet(Workspace& s, QWidget* parent = nullptr);

    const QRectF& region() const { return region_; }
    void setRegion(const QRectF& region);
    bool allPages() const { return all_; }
    void setAllPages(bool all);
    // The pages to crop: every page with "应用到所有页面", else the target pages, else the
    // shown page.
    std::set<int> selection() const;
    // The page shown in the preview: the first target page, or the shown page.
    int previewIndex() const;
    // Crops the selection to the region and closes the sheet; on failure shows the alert.
    void apply();

    // Parts of the sheet, for tests and the window's pictures.
    CropHandles* handles() const;
    QSlider* slider(CropRegion::Edge edge) const { return sliders_[std::size_t(edge)]; }
    ThemedLabel* percent(CropRegion::Edge edge) const { return percents_[std::size_t(edge)]; }
    QCheckBox* allToggle() const { return allToggle_; }
    ThemedLabel* caption() const { return caption_; }
    SheetButton* resetButton() const { return resetButton_; }
    SheetButton* cancelButton() const { return cancelButton_; }
    SheetButton* applyButton() const { return applyButton_; }

private:
    void build();
    void refresh();

    Workspace& s_;
    QRectF region_ = CropRegion::initial;
    bool all_ = false;

    CropPreview* preview_ = nullptr;
    ThemedLabel* caption_ = nullptr;
    std::array<QSlider*, 4> sliders_{};
    std::array<ThemedLabel*, 4> percents_{};
    QCheckBox* allToggle_ = nullptr;
    SheetButton* resetButton_ = nullptr;
    SheetButton* cancelButton_ = nullptr;
    SheetButton* applyButton_ = nullptr;
};

}  // namespace quor
