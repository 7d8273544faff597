/*
 * Provides the pieces a dialog sheet is made of: its buttons, labels, selection colours and the
 * sheet itself. Palettes hold resolved colours, so labels, tinted controls and sheets listen to
 * Appearance::darkChanged and set theirs anew. The sheet also routes Return to its default button
 * and Escape to reject().
 */
#include "ui/sheet_frame.h"

#include "ui/tabular_text.h"
#include "workspace/appearance.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

namespace quor {

namespace {
constexpr qreal kPlainPadding = 12;
constexpr qreal kSolidPadding = 16;
}  // namespace

// The title is the source string of the "Quor" translation context, so callers pass it
// untranslated. The press state set first decides the font and the size.
SheetButton::SheetButton(const QString& title, bool solid, QWidget* parent) : PressButton(parent)
{
    setPress({false, solid});
    const QString text = QCoreApplication::translate("Quor", title.toUtf8().constData());
    setText(text);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont SheetButton::labelFont() const
{
    return Theme::font(13, press().solid ? QFont::DemiBold : QFont::Normal);
}

// A title 30 wide gives 62 x 34 when solid and 54 x 33 when plain.
QSize SheetButton::sizeHint() const
{
    const qreal padding = press().solid ? kSolidPadding : kPlainPadding;
    const qreal width = QFontMetricsF(labelFont()).horizontalAdvance(text()) + 2 * padding;
    return QSize(qCeil(width), press().solid ? 34 : 33);
}

void SheetButton::paintContent(QPainter& painter, const QRectF& rect, const QColor& foreground)
{
    painter.setFont(labelFont());
    painter.setPen(foreground);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text());
}

// Keeps the ThemeColor rather than a fixed colour, so applyTheme can resolve it again after a
// theme change.
ThemedLabel::ThemedLabel(const QString& text, ThemeColor color, const QFont& font, QWidget* parent)
    : QLabel(text, parent), color_(color)
{
    setFont(font);
    applyTheme();
    connect(&Appearance::shared(), &Appearance::darkChanged, this, [this] { applyTheme(); });
}

void ThemedLabel::setColor(ThemeColor color)
{
    color_ = color;
    applyTheme();
}

// The tabular size hint is one line high, so wrapping is turned off; leaving tabular mode does not
// turn it back on.
void ThemedLabel::setTabular(bool tabular)
{
    tabular_ = tabular;
    if (tabular)
        setWordWrap(false);
    updateGeometry();
    update();
}

QSize ThemedLabel::sizeHint() const
{
    if (!tabular_)
        return QLabel::sizeHint();
    const QFontMetricsF metrics(font());
    return QSize(qCeil(TabularText::width(text(), font())) + 1, qCeil(metrics.height()));
}

// Equal to the size hint in tabular mode, so a layout does not squeeze the figures.
QSize ThemedLabel::minimumSizeHint() const
{
    return tabular_ ? sizeHint() : QLabel::minimumSizeHint();
}

void ThemedLabel::paintEvent(QPaintEvent* event)
{
    if (!tabular_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setPen(color_.color());
    Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    // An alignment with no horizontal part is drawn from the left.
    if (!horizontal)
        horizontal = Qt::AlignLeft;
    TabularText::draw(p, contentsRect(), text(), font(), horizontal);
}

void ThemedLabel::applyTheme()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color_.color());
    p.setColor(QPalette::Text, color_.color());
    setPalette(p);
    // Tabular painting takes its pen from color_ and not from the palette, so the repaint is
    // requested explicitly.
    update();
}

// The control is the connection's context object, so the connection ends with it and the captured
// reference is not used afterwards.
void tint(QWidget& control)
{
    const auto apply = [&control] {
        QPalette p = control.palette();
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            p.setColor(group, QPalette::Highlight, Theme::pageSelection.color());
            p.setColor(group, QPalette::HighlightedText, QColor(Qt::white));
        }
        control.setPalette(p);
    };
    apply();
    QObject::connect(&Appearance::shared(), &Appearance::darkChanged, &control, apply);
}

Sheet::Sheet(QWidget* parent) : QDialog(parent)
{
    setFont(Theme::font(13));
    setPalette(Theme::palette(Appearance::shared().dark()));
    connect(&Appearance::shared(), &Appearance::darkChanged, this, [this](bool dark) {
        setPalette(Theme::palette(dark));
        update();
    });
}

void Sheet::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::frame.color());
}

// Return and Enter are accepted even when the default button is missing, disabled or hidden, so
// QDialog does not go on to press a default button of its own choosing.
void Sheet::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        if (defaultButton_ && defaultButton_->isEnabled() && defaultButton_->isVisible())
            defaultButton_->click();
        return;
    case Qt::Key_Escape:
        event->accept();
        reject();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

}  // namespace quor
