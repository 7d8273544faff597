// SwatchPopover: the small floating panel that opens beside the tool rail's colour dot and
// offers a row of Swatches. Picking a swatch emits chosen at once and leaves the panel open;
// a click outside closes it (a click on the anchor closes it without reaching the anchor, so
// the anchor's click does not open it again).
// A top-level Qt::Popup window; the owner keeps it (deleted with its parent). Sizes in points.
// Threading: UI thread.
#pragma once

#include "signing/ink_palette.h"

#include <QPointer>
#include <QWidget>

namespace quor {

class Swatches;

class SwatchPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPadding = 16;

    explicit SwatchPopover(QWidget* parent = nullptr);

    // Shows these options with the chosen index ringed (rebuilding the row when they differ).
    void setOptions(const QList<ColorOption>& options, int choice);
    Swatches* swatches() const { return swatches_; }
    // Opens the panel to the right of the anchor, vertically centred on it.
    void open(QWidget* anchor);

    QSize sizeHint() const override;

signals:
    void chosen(int index);
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Swatches* swatches_ = nullptr;
    QPointer<QWidget> anchor_;
};

}  // namespace quor
