/*
 * Builds a column of controls over a shared SigningDraft and keeps both in step. A user's edit
 * goes into the draft through its setters; the draft's change signals then run the matching show
 * method, which writes the value back into the controls, so a change made elsewhere arrives by the
 * same route. The current tool is the one thing the draft does not supply: it decides which rows
 * are visible and which caption appears. The small classes at the top paint themselves in theme
 * colours.
 */
#include "ui/fill_sign_panel.h"

#include "io/paper_error.h"
#include "signing/ink_palette.h"
#include "signing/signing_draft.h"
#include "ui/line.h"
#include "ui/signature_pad.h"
#include "ui/stepper.h"
#include "ui/swatches.h"
#include "ui/theme.h"
#include "ui/theme_label.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyleOptionSlider>

namespace quor {

namespace {

// The slider counts steps of two points, so the limits 50 and 200 become a range of 25 to 100, and
// slider value 60 means a width of 120.
constexpr int kWidthStep = 2;
constexpr int kMinWidth = 50;
constexpr int kMaxWidth = 200;
constexpr int kMinSize = 8;
constexpr int kMaxSize = 48;

// The rounded card behind the text field.
class EntryCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()), 8, 8);
        p.fillPath(card, Theme::floating.color());
    }
};

// A borderless text button in the accent colour, faded while disabled.
class TextButton : public QAbstractButton {
public:
    TextButton(const QString& text, QWidget* parent) : QAbstractButton(parent)
    {
        setText(text);
        // Without a focus policy, a click on the button leaves the keyboard where it was, for
        // instance in the text field.
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Theme::font(13));
        // Rounded up so that a fractional text width is not cut off; the Fixed size policy makes
        // this hint the button's actual size in a layout.
        return QSize(qCeil(metrics.horizontalAdvance(text())) + 4, qCeil(metrics.height()));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setOpacity(!isEnabled() ? 0.32 : isDown() ? 0.58 : 1);
        p.setFont(Theme::font(13));
        p.setPen(Theme::accent.color());
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text());
    }
};

// A small slider drawn in theme colours; the style's own geometry places the knob, so hit
// testing and drawing agree.
class ThemeSlider : public QSlider {
public:
    explicit ThemeSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(20);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        const QRect handle =
            style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const qreal knob = 14;
        // QRect::center works in whole pixels, with the right edge at left + width - 1. A handle
        // at 0 that is 15 wide gives 7, and the added half reaches its true middle, 7.5.
        const qreal cx = handle.center().x() + 0.5;
        const qreal cy = height() / 2.0;
        // The track is inset by half a knob at both ends, 7 pixels each.
        const QRectF track(knob / 2, cy - 2, width() - knob, 4);
        QPainterPath whole;
        whole.addRoundedRect(track, 2, 2);
        p.fillPath(whole, Theme::edge.color());
        QPainterPath filled;
        filled.addRoundedRect(QRectF(track.left(), track.top(), cx - track.left(), 4), 2, 2);
        p.fillPath(filled, Theme::accent.color());
        p.setPen(QPen(Theme::edge.color(), 1));
        p.setBrush(Theme::floating.color());
        p.drawEllipse(QPointF(cx, cy), knob / 2 - 0.5, knob / 2 - 0.5);
    }
};

ThemeLabel* subtleLabel(const QString& text, QWidget* parent)
{
    return new ThemeLabel(text, Theme::font(13), Theme::subtle, parent);
}

QHBoxLayout* row(QWidget* owner, int spacing = 8)
{
    auto* layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString points(qreal value)
{
    return QString::asprintf("%lld pt", static_cast<long long>(value));
}

}  // namespace

// The draft is held by reference and must exist before the panel. The controls come first, then
// the connections to the draft's signals, and the show calls last, because those methods use the
// member pointers without checking them.
FillTools::FillTools(SigningDraft& draft, Tool tool, std::function<void()> onSign, QWidget* parent)
    : QWidget(parent), draft_(draft), tool_(tool), onSign_(std::move(onSign))
{
    // As high as its contents at the given width; the list below takes the rest.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 0, 20, 20);
    stack->setSpacing(16);

    // 1. The entry of the text or date tool.
    textEntry_ = new EntryCard(this);
    auto* entryRow = row(textEntry_, 0);
    entryRow->setContentsMargins(10, 10, 10, 10);
    textField_ = new QLineEdit(textEntry_);
    textField_->setFrame(false);
    textField_->setFont(Theme::font(13));
    textField_->setPlaceholderText(localized("输入要填写的文字"));
    QPalette clear = textField_->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    textField_->setPalette(clear);
    entryRow->addWidget(textField_);
    stack->addWidget(textEntry_);
    // textEdited fires for typing but not for setText, so showText can fill the field without
    // writing to the draft again.
    connect(textField_, &QLineEdit::textEdited, this, [this](const QString& text) {
        draft_.setText(text);
    });

    dateLabel_ = subtleLabel(dayText(QDate::currentDate()), this);
    stack->addWidget(dateLabel_);

    // 2. Writing colour.
    auto* inkRow = new QWidget(this);
    auto* inkLayout = row(inkRow);
    inkLayout->addWidget(subtleLabel(localized("墨色"), inkRow));
    inkLayout->addStretch(1);
    inks_ = new Swatches(InkPalette::inks(), draft_.writingColor(), inkRow);
    inkLayout->addWidget(inks_);
    stack->addWidget(inkRow);
    connect(inks_, &Swatches::chosen, this, [this](int index) { draft_.setWritingColor(index); });

    // 3. Signature width (signature tool) or font size (every other tool).
    widthRow_ = new QWidget(this);
    auto* widthLayout = row(widthRow_);
    widthLayout->addWidget(subtleLabel(localized("签名宽度"), widthRow_));
    widthSlider_ = new ThemeSlider(widthRow_);
    // Set before valueChanged is connected: raising the minimum to 25 moves a new slider off 0 and
    // emits the signal, which would otherwise overwrite the draft's width with 50.
    widthSlider_->setRange(kMinWidth / kWidthStep, kMaxWidth / kWidthStep);
    widthSlider_->setAccessibleName(localized("签名宽度"));
    widthLayout->addWidget(widthSlider_, 1);
    widthValue_ = new ThemeLabel(QString(), Theme::font(13), Theme::ink, widthRow_);
    widthValue_->setFixedWidth(50);
    widthValue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    widthLayout->addWidget(widthValue_);
    stack->addWidget(widthRow_);
    connect(widthSlider_, &QSlider::valueChanged, this, [this](int value) {
        draft_.setSignatureWidth(value * kWidthStep);
    });

    sizeRow_ = new QWidget(this);
    auto* sizeLayout = row(sizeRow_);
    sizeLayout->addWidget(subtleLabel(localized("字号"), sizeRow_));
    sizeLayout->addStretch(1);
    sizeValue_ = new ThemeLabel(QString(), Theme::font(13), Theme::ink, sizeRow_);
    sizeLayout->addWidget(sizeValue_);
    sizeStepper_ = new Stepper(localized("字号"), kMinSize, kMaxSize, 1, sizeRow_);
    sizeLayout->addWidget(sizeStepper_);
    stack->addWidget(sizeRow_);
    connect(sizeStepper_, &Stepper::stepped, this, [this](int value) {
        draft_.setTextSize(value);
    });

    // 4. Hairline, 5. the signature header, 6. the pad, 7. the caption.
    stack->addWidget(new Line(false, -1, 0, this));

    auto* header = new QWidget(this);
    auto* headerLayout = row(header);
    headerLayout->addWidget(
        new ThemeLabel(localized("手写签名"), Theme::font(13, QFont::DemiBold), Theme::ink, header));
    headerLayout->addStretch(1);
    clear_ = new TextButton(localized("清空"), header);
    headerLayout->addWidget(clear_);
    stack->addWidget(header);
    connect(clear_, &QAbstractButton::clicked, this, [this] { draft_.setStrokes({}); });

    pad_ = new SignaturePad(this);
    stack->addWidget(pad_);
    // The finished stroke is added to a copy of the draft's list and the whole list is set back.
    // onSign_ runs afterwards, so it finds the stroke already in the draft; the test is needed
    // because calling an empty std::function throws.
    connect(pad_, &SignaturePad::committed, this, [this](const Stroke& stroke) {
        Strokes strokes = draft_.strokes();
        strokes.append(stroke);
        draft_.setStrokes(strokes);
        if (onSign_)
            onSign_();
    });

    caption_ = new ThemeLabel(QString(), Theme::font(12), Theme::subtle, this);
    caption_->setWrapping(4);
    stack->addWidget(caption_);

    connect(&draft_, &SigningDraft::textChanged, this, &FillTools::showText);
    connect(&draft_, &SigningDraft::writingColorChanged, this, &FillTools::showInk);
    connect(&draft_, &SigningDraft::textSizeChanged, this, &FillTools::showTextSize);
    connect(&draft_, &SigningDraft::signatureWidthChanged, this, &FillTools::showWidth);
    connect(&draft_, &SigningDraft::strokesChanged, this, &FillTools::showStrokes);

    showText();
    showInk();
    showTextSize();
    showWidth();
    showStrokes();
    showTool();
}

// The language alone picks the pattern, so every Chinese locale gets the year-first form. Others
// keep the order month, day, year with their own month names: 7 March 2025 reads "Mar 7, 2025" in
// English.
QString FillTools::dayText(const QDate& date)
{
    const QLocale locale;
    if (locale.language() == QLocale::Chinese)
        return locale.toString(date, QStringLiteral("yyyy年M月d日"));
    return locale.toString(date, QStringLiteral("MMM d, yyyy"));
}

// Missing strokes are tested first, so an empty pad asks for a signature whatever the tool is.
QString FillTools::captionText(bool hasStrokes, Tool tool)
{
    if (!hasStrokes)
        return localized("用鼠标或触控板在框内书写。");
    if (tool == Tool::sign)
        return localized("点按页面放置签名，笔迹仅保留在本次文档中。");
    return localized("切换到签名工具即可放置。");
}

void FillTools::setTool(Tool tool)
{
    if (tool_ == tool)
        return;
    tool_ = tool;
    showTool();
}

// The text tool shows the entry and the font size, the date tool the date and the font size, and
// the signature tool the width alone. Any other tool leaves just the font size of these rows.
void FillTools::showTool()
{
    textEntry_->setVisible(tool_ == Tool::text);
    dateLabel_->setText(dayText(QDate::currentDate()));
    dateLabel_->setVisible(tool_ == Tool::date);
    widthRow_->setVisible(tool_ == Tool::sign);
    sizeRow_->setVisible(tool_ != Tool::sign);
    caption_->setText(captionText(!draft_.strokes().isEmpty(), tool_));
    // The panel's height changed with its rows: the owner's layout must ask again.
    layout()->invalidate();
    updateGeometry();
}

void FillTools::showEvent(QShowEvent* event)
{
    // The day may have changed while the panel was away.
    dateLabel_->setText(dayText(QDate::currentDate()));
    QWidget::showEvent(event);
}

void FillTools::showText()
{
    // While the user types, the draft's signal returns here with the text the field already holds.
    // Setting it again would throw the cursor to the end and clear the undo history, so equal text
    // is left alone.
    if (textField_->text() != draft_.text())
        textField_->setText(draft_.text());
}

void FillTools::showInk()
{
    inks_->setChoice(draft_.writingColor());
    pad_->setInk(draft_.ink());
}

void FillTools::showTextSize()
{
    // The stepper takes whole points and the label drops the fraction as well, so both agree: 12.5
    // gives 12 and "12 pt".
    sizeStepper_->setValue(int(draft_.textSize()));
    sizeValue_->setText(points(draft_.textSize()));
}

void FillTools::showWidth()
{
    // Moving the knob here must not write to the draft. A width of 75 is 37.5 steps and rounds to
    // 38; unblocked, valueChanged would turn the draft's 75 into 76. The label is taken from the
    // draft, so it still reads "75 pt".
    const QSignalBlocker quiet(widthSlider_);
    widthSlider_->setValue(qRound(draft_.signatureWidth() / kWidthStep));
    widthValue_->setText(points(draft_.signatureWidth()));
}

// Runs after a stroke is added and after clearing alike: the pad is refilled from the draft, and
// the clear button is enabled only while there is something to clear.
void FillTools::showStrokes()
{
    pad_->setStrokes(draft_.strokes());
    clear_->setEnabled(!draft_.strokes().isEmpty());
    caption_->setText(captionText(!draft_.strokes().isEmpty(), tool_));
    // The new caption may wrap to a different number of lines, which changes the height the panel
    // needs.
    layout()->invalidate();
    updateGeometry();
}

}  // namespace quor
