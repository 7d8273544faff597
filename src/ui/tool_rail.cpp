/*
 * Builds a column of tool buttons from the workspace's mode and keeps it in step with the
 * workspace. Clicks go out through choose() and the popover's chosen signal as calls on the
 * workspace or its signing draft; changes come back as signals that run rebuild(), showTool() or
 * showColors(). The workspace therefore holds the selection, and the widgets read it when they
 * refresh or paint. The text tool has its own colour list, so the dot, the popover's options and
 * the handler of its choice must all test for that tool alike.
 */
#include "ui/tool_rail.h"

#include "io/paper_error.h"
#include "signing/ink_palette.h"
#include "ui/icons.h"
#include "ui/line.h"
#include "ui/press.h"
#include "ui/swatch_popover.h"
#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace quor {

namespace {

constexpr int kButton = 36;
constexpr qreal kIcon = 17;
constexpr qreal kRadius = 21;
constexpr int kLineWidth = 23;
constexpr qreal kDot = 19;

// The tool is fixed for the button's life; whether it looks pressed is worked out in refresh(), so
// a tool change shows only once ToolRail::showTool() has called it.
class ToolButton : public PressButton {
public:
    ToolButton(Workspace& s, Tool tool, QWidget* parent) : PressButton(parent), s_(s), tool_(tool)
    {
        setFixedSize(kButton, kButton);
        setToolTip(ToolRail::tooltip(tool));
        setAccessibleName(title(tool));
        setText(title(tool));
        refresh();
    }

    Tool tool() const { return tool_; }

    void refresh()
    {
        setPress({s_.tool() == tool_, false});
        update();
    }

protected:
    void paintContent(QPainter& painter, const QRectF& rect, const QColor& foreground) override
    {
        // The highlighter shows the colour it will mark with while it is the tool in use.
        const bool tinted = tool_ == Tool::highlight && s_.tool() == tool_;
        // The mark colour is read at paint time, so after a palette change a plain update() is
        // enough.
        Icons::paint(painter, symbol(tool_), rect, tinted ? s_.markColor() : foreground, kIcon);
    }

private:
    Workspace& s_;
    Tool tool_;
};

// The colour dot: the colour the next mark (or typed text) gets.
class ColorDot : public QAbstractButton {
public:
    ColorDot(Workspace& s, QWidget* parent) : QAbstractButton(parent), s_(s)
    {
        setFixedSize(kButton, 33);
        // Without a focus policy a click on the dot leaves the keyboard focus where it was.
        setFocusPolicy(Qt::NoFocus);
        setToolTip(localized("选择颜色"));
        setAccessibleName(localized("选择颜色"));
        setText(localized("选择颜色"));
    }

    QColor fill() const
    {
        return s_.tool() == Tool::text ? s_.signing().ink() : s_.markColor();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        p.setPen(Qt::NoPen);
        p.setBrush(fill());
        p.drawEllipse(centre, kDot / 2, kDot / 2);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Theme::ink.opacity(0.18).color(), 1));
        // A pen 1 wide straddles its path: at radius 9.5 - 0.5 = 9 the ring covers 8.5 to 9.5 and
        // ends at the dot's edge.
        p.drawEllipse(centre, kDot / 2 - 0.5, kDot / 2 - 0.5);
    }

private:
    Workspace& s_;
};

}  // namespace

ToolRail::ToolRail(Workspace& s, QWidget* parent) : QWidget(parent), s_(s)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(6, 9, 6, 9);
    stack_->setSpacing(6);
    // Lets the parent make the rail shorter than its parts need, which WorkspaceView::relayout()
    // does in a low window.
    stack_->setSizeConstraint(QLayout::SetNoConstraint);

    popover_ = new SwatchPopover(this);
    popover_->hide();
    // The index counts within the list showColors() loaded last. A tool change reloads that list
    // through showTool(), so testing the tool here picks the matching palette.
    connect(popover_, &SwatchPopover::chosen, this, [this](int index) {
        if (s_.tool() == Tool::text)
            s_.signing().setWritingColor(index);
        else
            s_.setPaletteIndex(index);
    });

    connect(&s_, &Workspace::modeChanged, this, &ToolRail::rebuild);
    connect(&s_, &Workspace::toolChanged, this, &ToolRail::showTool);
    connect(&s_, &Workspace::paletteIndexChanged, this, &ToolRail::showColors);
    connect(&s_.signing(), &SigningDraft::writingColorChanged, this, &ToolRail::showColors);
    // Comes after stack_ and popover_ are made, because rebuild() uses both.
    rebuild();
}

QList<Tool> ToolRail::tools(bool annotating)
{
    if (annotating)
        return {Tool::textSelect, Tool::highlight, Tool::underline, Tool::note, Tool::box, Tool::text};
    return {Tool::text, Tool::date, Tool::check, Tool::sign};
}

QString ToolRail::tooltip(Tool tool)
{
    return title(tool) + QStringLiteral(" · ") + hint(tool);
}

SwatchPopover* ToolRail::popover() const
{
    return popover_->isVisible() ? popover_ : nullptr;
}

bool ToolRail::choosing() const
{
    return popover_->isVisible();
}

void ToolRail::rebuild()
{
    // The popover was opened at the colour dot, which is about to be deleted.
    popover_->close();
    // Old parts go later: a mode change may come from inside one of their handlers.
    for (QWidget* part : parts_) {
        stack_->removeWidget(part);
        part->hide();
        part->deleteLater();
    }
    // Cleared now, not when the deferred deletes run, so a toolChanged arriving later never
    // reaches a deleted button.
    parts_.clear();
    buttons_.clear();
    colorButton_ = nullptr;

    const bool annotating = s_.mode() == Mode::annotate;
    for (Tool tool : tools(annotating)) {
        auto* button = new ToolButton(s_, tool, this);
        connect(button, &QAbstractButton::clicked, this, [this, tool] { choose(tool); });
        stack_->addWidget(button, 0, Qt::AlignHCenter);
        // Shown at once, since a layout leaves hidden widgets out of its size hint and the parent
        // may ask for that before the event loop runs.
        button->show();
        parts_.append(button);
        buttons_.append(button);
        if (tool == Tool::textSelect) {
            auto* line = new Line(false, kLineWidth, 3, this);
            stack_->addWidget(line, 0, Qt::AlignHCenter);
            line->show();
            parts_.append(line);
        }
    }
    if (annotating) {
        auto* line = new Line(false, kLineWidth, 4, this);
        stack_->addWidget(line, 0, Qt::AlignHCenter);
        line->show();
        parts_.append(line);
        colorButton_ = new ColorDot(s_, this);
        connect(colorButton_, &QAbstractButton::clicked, this, &ToolRail::toggleChoosing);
        stack_->addWidget(colorButton_, 0, Qt::AlignHCenter);
        colorButton_->show();
        parts_.append(colorButton_);
    }
    stack_->invalidate();
    // While the rail is shown, this posts a LayoutRequest to the parent, and
    // WorkspaceView::event() answers it by placing the rail at its new size.
    updateGeometry();
    update();
}

// The buttons are not touched here; toolChanged runs showTool(), so a tool set elsewhere updates
// the rail in the same way.
void ToolRail::choose(Tool tool)
{
    s_.setTool(tool);
    s_.setQuickSelection(std::nullopt);
    if (s_.mode() == Mode::sign)
        s_.setInspector(true);
}

void ToolRail::showTool()
{
    // The cast holds because only rebuild() fills buttons_, and it appends nothing but
    // ToolButtons.
    for (QAbstractButton* button : buttons_)
        static_cast<ToolButton*>(button)->refresh();
    showColors();
}

void ToolRail::showColors()
{
    for (QAbstractButton* button : buttons_)
        button->update();
    if (colorButton_)
        colorButton_->update();
    if (s_.tool() == Tool::text)
        popover_->setOptions(InkPalette::inks(), s_.signing().writingColor());
    else
        popover_->setOptions(InkPalette::highlights(), s_.paletteIndex());
}

void ToolRail::toggleChoosing()
{
    if (popover_->isVisible()) {
        popover_->close();
        return;
    }
    if (!colorButton_)
        return;
    // Neither the constructor nor rebuild() sets options, so a first click before any colour or
    // tool signal relies on this call.
    showColors();
    popover_->open(colorButton_);
}

QSize ToolRail::sizeHint() const
{
    // In sign mode four buttons of 36, three gaps of 6 and two margins of 9 make a height of 180.
    return stack_->sizeHint();
}

void ToolRail::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    // Half the shorter side caps the radius: a rail squeezed to a height of 30 gets 15 instead of
    // 21.
    const qreal radius = qMin(kRadius, qMin(r.width(), r.height()) / 2);
    QPainterPath shape;
    shape.addRoundedRect(r, radius, radius);
    p.fillPath(shape, Theme::floating.color());
    // The rim lies just inside the edge.
    const QRectF inner = r.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rim;
    rim.addRoundedRect(inner, radius - 0.5, radius - 0.5);
    p.setPen(QPen(Theme::ink.opacity(0.07).color(), 1));
    p.drawPath(rim);
}

void ToolRail::hideEvent(QHideEvent* event)
{
    // As a window of its own, the popover is not hidden along with its parent.
    popover_->close();
    QWidget::hideEvent(event);
}

}  // namespace quor
