#include "ui/organizer.h"

#include "ui/organizer_grid.h"
#include "ui/organizer_toolbar.h"
#include "ui/theme.h"
#include "workspace/appearance.h"
#include "workspace/workspace.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace quor {

// The line under the grid that names the gestures.
class Organizer::Footer : public QWidget {
public:
    explicit Footer(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), Theme::desk.color());
        p.setFont(Theme::font(12));
        p.setPen(Theme::subtle.color());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, footerText());
    }
};

Organizer::Organizer(Workspace& s, QWidget* parent)
    : QWidget(parent), s_(s), toolbar_(new OrganizerToolbar(s, this)),
      grid_(new OrganizerGrid(s, this)), footer_(new Footer(this))
{
    connect(toolbar_, &OrganizerToolbar::densityRequested, this, &Organizer::setDensity);
    // Each visit of the organising mode starts with the initial number of columns.
    // The grid takes the keyboard whenever the organising mode begins (once the window has
    // shown the organiser in place of the canvas).
    const auto focusGrid = [this] {
        QTimer::singleShot(0, grid_, [this] {
            if (s_.mode() == Mode::organize && grid_->isVisible())
                grid_->setFocus(Qt::OtherFocusReason);
        });
    };
    connect(&s, &Workspace::modeChanged, this, [this, focusGrid] {
        if (s_.mode() != Mode::organize) {
            setDensity(initialDensity);
            return;
        }
        focusGrid();
    });
    // Made while the organising mode begins (the window makes it on first use).
    if (s.mode() == Mode::organize)
        focusGrid();
    connect(&Appearance::shared(), &Appearance::darkChanged, footer_,
            qOverload<>(&QWidget::update));
    toolbar_->setDensity(density_);
    grid_->setDensity(density_);
}

QString Organizer::footerText()
{
    return QCoreApplication::translate(
        "Quor", "拖动调整顺序   ·   按住 ⌘ 多选   ·   连按两次打开页面");
}

void Organizer::setDensity(int density)
{
    density = std::clamp(density, int(OrganizerToolbar::minDensity),
                         int(OrganizerToolbar::maxDensity));
    density_ = density;
    toolbar_->setDensity(density);
    grid_->setDensity(density);
}

void Organizer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int top = OrganizerToolbar::height;
    const int bottom = std::max(top, height() - footerHeight);
    toolbar_->setAvailableWidth(w);
    toolbar_->setGeometry(0, 0, w, top);
    grid_->setGeometry(0, top, w, bottom - top);
    footer_->setGeometry(0, bottom, w, height() - bottom);
}

}  // namespace quor
