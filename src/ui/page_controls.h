// PageControls: the floating capsule under the page: the pager, a hairline, zoom out, the zoom
// menu (the shown scale as a whole percentage; "适合整页" then 50 % to 300 %), zoom in, a
// hairline and fit page. The capsule is 41 points high on Theme::floating with a faint ink
// border, items 5 points apart and 7 points in from its ends; its size hint is the capsule
// itself (the window adds the space below it).
//
// It shows the Workspace's page index and count and the scale the canvas draws at, which the
// owner passes in with setScale (the canvas announces it); it follows the Workspace's signals
// and changes the page and the zoom only through Workspace commands.
// Ownership: the Workspace must outlive the controls. Threading: UI thread. Nothing throws.
#pragma once

#include <QWidget>

class QAbstractButton;
class QMenu;

namespace quor {

class Action;
class Pager;
class Workspace;
class ZoomMenuButton;

class PageControls : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 41;

    explicit PageControls(Workspace& s, QWidget* parent = nullptr);

    qreal scale() const { return scale_; }
    void setScale(qreal scale);

    // The parts, for the window's tests.
    Pager* pager() const { return pager_; }
    QAbstractButton* zoomMenuButton() const;
    QMenu* zoomMenu() const { return zoomMenu_; }
    Action* zoomOutButton() const { return zoomOut_; }
    Action* zoomInButton() const { return zoomIn_; }
    Action* fitButton() const { return fit_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Workspace& s_;
    qreal scale_ = 1;
    Pager* pager_;
    Action* zoomOut_;
    Action* zoomIn_;
    Action* fit_;
    ZoomMenuButton* zoomButton_;
    QMenu* zoomMenu_;
};

}  // namespace quor
