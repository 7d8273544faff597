/*
 * Builds and paints a small card with three buttons that act on a stored text selection. A click
 * reaches highlight, underline or copy, which do nothing while no selection is set. The first two
 * pass the selection to the workspace with the matching tool; copy writes to the clipboard itself
 * and then clears the workspace's quick selection. The highlight button reads the mark colour from
 * the workspace whenever it paints.
 */
#include "ui/quick_actions.h"

#include "engine/pdf_document.h"
#include "model/tool.h"
#include "ui/action.h"
#include "ui/line.h"
#include "ui/press.h"
#include "ui/theme.h"
#include "workspace/workspace.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace quor {

namespace {

constexpr qreal kRadius = 14;
constexpr int kPadding = 5;
constexpr int kSpacing = 4;

// The highlight button: a dot in the mark colour and the title, in the shared Press look.
class HighlightPress : public PressButton {
public:
    static constexpr qreal kDot = 11;
    static constexpr qreal kGap = 6;
    static constexpr qreal kSide = 9;
    static constexpr int kHeight = 30;

    HighlightPress(Workspace& workspace, QWidget* parent)
        : PressButton(parent), workspace_(workspace),
          title_(QCoreApplication::translate("Quor", "高亮"))
    {
        setText(title_);
        setAccessibleName(title_);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // paintContent asks for the mark colour afresh, so a repaint is enough to show a newly
        // chosen one; no colour is cached here.
        connect(&workspace, &Workspace::paletteIndexChanged, this, qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override
    {
        const qreal text = QFontMetricsF(Theme::font(13)).horizontalAdvance(title_);
        // The fixed parts add up to 2 * 9 + 11 + 6 = 35, so a title 26.4 wide needs 61.4 and gets
        // 62. Rounding up keeps the last glyph from being cut. The font must be the one
        // paintContent draws with.
        return QSize(qCeil(2 * kSide + kDot + kGap + text), kHeight);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintContent(QPainter& painter, const QRectF& rect, const QColor& foreground) override
    {
        const QRectF inner = rect.adjusted(kSide, 0, -kSide, 0);
        // Centres the dot vertically: in a rectangle 30 high starting at 0 its top is 15 - 5.5 =
        // 9.5. The title then starts 9 + 11 + 6 = 26 from the left edge.
        const QRectF dot(inner.left(), inner.center().y() - kDot / 2, kDot, kDot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(workspace_.markColor());
        painter.drawEllipse(dot);
        painter.setPen(foreground);
        painter.setFont(Theme::font(13));
        painter.drawText(inner.adjusted(kDot + kGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         title_);
    }

private:
    Workspace& workspace_;
    QString title_;
};

}  // namespace

QuickActions::QuickActions(Workspace& workspace, QWidget* parent)
    : QWidget(parent), workspace_(workspace)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    row->setSpacing(kSpacing);
    // The layout holds the bar at its size hint, so whoever places the bar can move it but not
    // resize it.
    row->setSizeConstraint(QLayout::SetFixedSize);

    auto* highlightButton = new HighlightPress(workspace, this);
    connect(highlightButton, &QAbstractButton::clicked, this, &QuickActions::highlight);
    highlight_ = highlightButton;
    underline_ = new Action(QStringLiteral("下划线"), QStringLiteral("underline"),
                            {.label = true, .size = 13}, [this] { underline(); }, this);
    copy_ = new Action(QStringLiteral("复制"), QStringLiteral("doc.on.doc"),
                       {.label = true, .size = 13}, [this] { copy(); }, this);
    row->addWidget(highlight_, 0, Qt::AlignVCenter);
    row->addWidget(underline_, 0, Qt::AlignVCenter);
    row->addWidget(new Line(true, 16, 0, this), 0, Qt::AlignVCenter);
    row->addWidget(copy_, 0, Qt::AlignVCenter);

    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, qRound(0.21 * 255)));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 3);
    // The widget takes ownership of the effect. It is applied to the bar together with its child
    // buttons, so the shadow follows the painted card.
    setGraphicsEffect(shadow);
}

void QuickActions::highlight()
{
    if (selection_)
        workspace_.markSelection(*selection_, Tool::highlight);
}

void QuickActions::underline()
{
    if (selection_)
        workspace_.markSelection(*selection_, Tool::underline);
}

void QuickActions::copy()
{
    if (!selection_)
        return;
    const QString text = selection_->string();
    const auto& document = workspace_.document();
    // On empty text, no document or a document that forbids copying, both the clipboard and the
    // confirmed selection stay as they were.
    if (text.isEmpty() || !document || !document->allowsCopying())
        return;
    QGuiApplication::clipboard()->setText(text);
    // Comes last, after the text has been taken from the selection and stored.
    workspace_.setQuickSelection(std::nullopt);
}

void QuickActions::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(card, Theme::floating.color());
}

}  // namespace quor
