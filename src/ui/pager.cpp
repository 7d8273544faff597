/*
 * Arranges two arrow actions, a number box and a count label in a row, and turns clicks and typed
 * text into zero-based indexes for onGo_. Navigation never changes index_ here: the owner answers
 * with setIndex, which closes the field and refreshes the parts. typing_ is the state behind the
 * box: startTyping and stopTyping flip it and switch button, field and outline to match. The field
 * knows nothing of the pager and reports through two callbacks. Return, Escape and focus loss all
 * lead to stopTyping, which has to tolerate repeated calls.
 */
#include "ui/pager.h"

#include "canvas/page_number_entry.h"
#include "ui/action.h"
#include "ui/tabular_text.h"
#include "ui/theme.h"
#include "workspace/appearance.h"

#include <QCoreApplication>
#include <QAbstractButton>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quor {

namespace {
constexpr int kBoxHeight = 24;
constexpr qreal kBoxRadius = 5;
}  // namespace

// The current page number as a borderless button: only its text, dimmed when disabled.
class PageNumberButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QColor color = Theme::ink.color();
        if (!isEnabled())
            color.setAlphaF(0.32f);
        else if (isDown())
            color.setAlphaF(0.58f);
        p.setPen(color);
        TabularText::draw(p, rect(), text(), Theme::font(13));
    }
};

// The field for typing a page number: frameless, centred, on the box's own background. It
// reports Return, Escape and the loss of the keyboard focus to the pager.
class PageField : public QLineEdit {
public:
    explicit PageField(QWidget* parent) : QLineEdit(parent)
    {
        setFrame(false);
        setAlignment(Qt::AlignCenter);
        setFont(Theme::font(13));
        setPlaceholderText(QCoreApplication::translate("Quor", "页码"));
        setAccessibleName(QCoreApplication::translate("Quor", "页码"));
        setAttribute(Qt::WA_MacShowFocusRect, false);
        applyTheme();
        // A palette holds fixed colours, so they must be set again when the appearance changes.
        // With this as the context object, the connection ends when the field is destroyed.
        connect(&Appearance::shared(), &Appearance::darkChanged, this, [this] { applyTheme(); });
    }

    std::function<void()> onSubmit;
    std::function<void()> onClose;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return stops here: QLineEdit's handler is skipped, so its returnPressed signal is
            // not emitted and the key does not travel on to the parent widget.
            event->accept();
            if (onSubmit)
                onSubmit();
            return;
        case Qt::Key_Escape:
            event->accept();
            if (onClose)
                onClose();
            return;
        default:
            QLineEdit::keyPressEvent(event);
        }
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        // The base class finishes its own focus handling before onClose, which may hide the field.
        QLineEdit::focusOutEvent(event);
        if (onClose)
            onClose();
    }

private:
    // The field's colours follow the appearance; its background stays clear so the box's
    // outline and the capsule behind it show.
    void applyTheme()
    {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, Theme::ink.color());
        palette.setColor(QPalette::PlaceholderText, Theme::subtle.color());
        palette.setColor(QPalette::Highlight, Theme::active.color());
        palette.setColor(QPalette::HighlightedText, Theme::ink.color());
        setPalette(palette);
    }
};

// The page number box: the button or, while typing, the field, filling the whole box; the
// box draws the outline while typing.
class PagerBox : public QWidget {
public:
    explicit PagerBox(QWidget* parent)
        : QWidget(parent), button(new PageNumberButton(this)), field(new PageField(this))
    {
        field->hide();
    }

    PageNumberButton* button;
    PageField* field;
    bool outlined = false;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        button->setGeometry(rect());
        field->setGeometry(rect());
    }

    void paintEvent(QPaintEvent*) override
    {
        if (!outlined)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The pen is centred on the path, so the half-pixel inset keeps the whole line inside the
        // widget: in a 24 high box the path runs from 0.5 to 23.5 and the stroke covers 0 to 24.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kBoxRadius, kBoxRadius);
        p.setPen(QPen(Theme::accent.color(), 1));
        p.drawPath(path);
    }
};

// "/  count" in the subtle colour with tabular digits.
class CountText : public QWidget {
public:
    explicit CountText(QWidget* parent) : QWidget(parent)
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setText(const QString& text)
    {
        if (text_ == text)
            return;
        text_ = text;
        // With a Fixed size policy the width comes from sizeHint alone, so the layout has to be
        // told to ask again when the text gains or loses a digit.
        updateGeometry();
        update();
    }
    const QString& text() const { return text_; }

    QSize sizeHint() const override
    {
        return QSize(qCeil(TabularText::width(text_, Theme::font(13))), kBoxHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setPen(Theme::subtle.color());
        TabularText::draw(p, rect(), text_, Theme::font(13), Qt::AlignLeft);
    }

private:
    QString text_;
};

Pager::Pager(int index, int count, std::function<void(int)> onGo, QWidget* parent)
    : QWidget(parent), index_(index), count_(count), onGo_(std::move(onGo))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Both arrows read index_ when clicked, not when built: at index 4 they ask for 3 and 5. The
    // target is not range-checked here; refresh disables the arrows at the ends instead.
    const auto go = [this](int target) {
        if (onGo_)
            onGo_(target);
    };
    previous_ = new Action(QStringLiteral("上一页"), QStringLiteral("chevron.left"),
                           Action::Options{.size = 12}, [this, go] { go(index_ - 1); }, this);
    next_ = new Action(QStringLiteral("下一页"), QStringLiteral("chevron.right"),
                       Action::Options{.size = 12}, [this, go] { go(index_ + 1); }, this);
    box_ = new PagerBox(this);
    countText_ = new CountText(this);

    box_->button->setToolTip(QCoreApplication::translate("Quor", "输入页码"));
    box_->button->setAccessibleName(QCoreApplication::translate("Quor", "跳至指定页"));
    connect(box_->button, &QAbstractButton::clicked, this, [this] { startTyping(); });
    box_->field->onSubmit = [this] { submit(); };
    box_->field->onClose = [this] { stopTyping(); };

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);
    row->addWidget(previous_, 0, Qt::AlignVCenter);
    row->addWidget(box_, 0, Qt::AlignVCenter);
    row->addWidget(countText_, 0, Qt::AlignVCenter);
    row->addWidget(next_, 0, Qt::AlignVCenter);
    refresh();
}

QAbstractButton* Pager::numberButton() const
{
    return box_->button;
}

QWidget* Pager::box() const
{
    return box_;
}

QLineEdit* Pager::field() const
{
    return box_->field;
}

void Pager::setIndex(int index)
{
    if (index_ == index)
        return;
    index_ = index;
    stopTyping();
    refresh();
}

// Unlike setIndex, this leaves an open field open. submit reads count_ only when Return is
// pressed, so the entry is checked against the new count.
void Pager::setCount(int count)
{
    if (count_ == count)
        return;
    count_ = count;
    refresh();
}

void Pager::startTyping()
{
    // A call while the field is open must not go on, as it would overwrite what has been typed.
    if (count_ <= 0 || typing_)
        return;
    typing_ = true;
    box_->outlined = true;
    box_->button->hide();
    box_->field->setText(QString::number(index_ + 1));
    box_->field->show();
    // The field is shown first because a hidden widget cannot take the focus at once. Selecting
    // the text afterwards lets the first typed digit replace the old number.
    box_->field->setFocus(Qt::OtherFocusReason);
    box_->field->selectAll();
    box_->update();
}

void Pager::stopTyping()
{
    if (!typing_)
        return;
    // Cleared first: hiding the focused field takes its focus away, which reports back here.
    typing_ = false;
    box_->outlined = false;
    box_->field->hide();
    box_->button->show();
    box_->update();
}

void Pager::submit()
{
    // The entry is turned into an index before the field closes, and onGo_ runs last, so an owner
    // that calls setIndex from it finds typing already ended. With 12 pages, "7" gives index 6,
    // while "13" gives none and only closes the field.
    const std::optional<int> target = pageIndexForEntry(box_->field->text(), count_);
    stopTyping();
    if (target && onGo_)
        onGo_(*target);
}

void Pager::refresh()
{
    // The width follows the digits of the count, not of the current page, so the row does not
    // shift while paging: 120 pages give 3 * 9 + 8 = 35.
    box_->setFixedSize(int(std::ceil(pagerBoxWidth(count_))), kBoxHeight);
    box_->button->setText(QString::number(count_ > 0 ? index_ + 1 : 0));
    box_->button->setEnabled(count_ > 0);
    box_->button->update();
    countText_->setText(QStringLiteral("/  %1").arg(qint64(count_)));
    // On the only page of a document, index 0 and count 1, both tests fail (0 >= 1 and 0 < 0) and
    // both arrows are disabled.
    previous_->setEnabled(index_ >= 1);
    next_->setEnabled(index_ < count_ - 1);
}

}  // namespace quor
