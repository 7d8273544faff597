// ModeTabs: the header's four mode tabs on a track capsule. One tab per Mode in menu order, each
// with the mode's icon (hidden when compact) and a short text ("阅读", "批注", "页面",
// "填写签字"); the tooltip and accessible name are the mode's full title. The selected tab
// sits on a highlight capsule that slides to the newly selected tab in 0.17 s (ease-in-out)
// when the mode changes. Clicking a tab runs switchMode, also on the tab already selected.
//
// Geometry: the owner gives the row its width (307 compact, 440 otherwise); the row is 40
// points high, the tabs 32 high inside 4 points of padding and 2 points apart, sharing the
// width equally. Coordinates are the widget's own. Ownership: the Workspace must outlive the
// tabs. Threading: UI thread. Nothing throws.
#pragma once

#include "workspace/mode.h"

#include <QAbstractButton>
#include <QRectF>
#include <QWidget>

#include <array>

class QVariantAnimation;

namespace quor {

class Workspace;

class ModeTab : public QAbstractButton {
    Q_OBJECT

public:
    ModeTab(Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    bool compact() const { return compact_; }
    void setCompact(bool compact);
    // The text shown on the tab.
    static QString shortTitle(Mode mode);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    // Selection follows the Workspace's mode only, never a click by itself.
    void nextCheckState() override {}

private:
    Mode mode_;
    bool compact_ = false;
};

class ModeTabs : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 40;
    static constexpr int kPadding = 4;
    static constexpr int kSpacing = 2;
    static constexpr int kTabHeight = 32;
    static constexpr int kAnimationMilliseconds = 170;

    explicit ModeTabs(Workspace& s, QWidget* parent = nullptr);

    bool compact() const { return compact_; }
    void setCompact(bool compact);
    ModeTab* tab(Mode mode) const;
    // Where the highlight capsule is drawn now, and whether it is moving.
    QRectF highlight() const { return highlight_; }
    bool sliding() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF tabRect(int position) const;
    QRectF selectedRect() const;
    void followMode();

    Workspace& s_;
    bool compact_ = false;
    std::array<ModeTab*, 4> tabs_{};
    QRectF highlight_;
    QVariantAnimation* slide_;
};

}  // namespace quor
