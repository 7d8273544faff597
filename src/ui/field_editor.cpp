/*
 * Lays a text input over a form field and reports once how the editing ended. A single-line field
 * gets a QLineEdit and a multi-line one a QPlainTextEdit; on a turned field the input sits in a
 * graphics scene that rotates it. place fits the input and its font to the field's rectangle and
 * scale, and has to run again when either changes. Keys and focus losses pass through eventFilter,
 * which calls finish; done_ lets only the first ending through, and detach ends the editor without
 * a signal.
 */
#include "ui/field_editor.h"

#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

constexpr qreal kAutoLineShare = 0.75;  // an automatic size fills this much of a line's height
constexpr qreal kAutoMax = 14;          // page points
constexpr qreal kAutoMulti = 12;        // automatic size of a multi-line field, page points
constexpr qreal kMinPixels = 6;
constexpr qreal kInset = 2;             // the appearance writer's inset, page points

// The 1px border is part of the inset, which is why place takes 1 off its margins.
const char* const kStyle =
    "QLineEdit, QPlainTextEdit { background: #FFFFFF; color: #111111; border: 1px solid #2F6FB0;"
    " selection-background-color: #B5D3F3; selection-color: #111111; padding: 0px; margin: 0px; }";

}  // namespace

// The turn is brought to 0, 90, 180 or 270, negative values included: -90 gives -1, then 3, then
// 270, and 450 gives 90.
FieldEditor::FieldEditor(const PDFFormField& field, QWidget* surface, int turn)
    : QWidget(surface), field_(field), turn_(((turn / 90) % 4 + 4) % 4 * 90)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* input = nullptr;
    if (field.multiLine) {
        lines_ = new QPlainTextEdit(this);
        lines_->setPlainText(field.value);
        lines_->setFrameShape(QFrame::NoFrame);
        lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lines_->setTabChangesFocus(true);
        lines_->selectAll();
        // Connected after the value is set, so a stored value over the limit stays whole until the
        // text changes.
        connect(lines_, &QPlainTextEdit::textChanged, this, &FieldEditor::keepMaxLength);
        input = lines_;
    } else {
        line_ = new QLineEdit(this);
        line_->setFrame(false);
        // As thick as the field, not a line's height: the editor covers the whole field.
        line_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
        // A limit of 0 or less means none. It is set before the text, so a longer value is cut to
        // it.
        if (field.maxLength > 0)
            line_->setMaxLength(field.maxLength);
        line_->setText(field.value);
        line_->selectAll();
        input = line_;
    }
    input->setStyleSheet(QString::fromLatin1(kStyle));
    input->setAttribute(Qt::WA_InputMethodEnabled);
    input->installEventFilter(this);
    if (turn_ == 0) {
        layout->addWidget(input);
        setFocusProxy(input);
        return;
    }
    // A turned field: the editor drawn turned in a transparent view the size of the field.
    auto* scene = new QGraphicsScene(this);
    view_ = new QGraphicsView(scene, this);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view_->setBackgroundBrush(Qt::NoBrush);
    view_->setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
    view_->viewport()->setAutoFillBackground(false);
    view_->setRenderHint(QPainter::TextAntialiasing);
    view_->setMinimumSize(1, 1);
    // A scene takes only a widget without a parent, so the input leaves this one first. The proxy
    // owns it from then on.
    input->setParent(nullptr);
    // Lets the input shrink to a tiny field instead of holding to its own minimum.
    input->setMinimumSize(1, 1);
    proxy_ = scene->addWidget(input);
    layout->addWidget(view_);
    setFocusProxy(view_);
}

// Exactly one of line_ and lines_ is set, by the constructor.
QString FieldEditor::text() const
{
    return line_ ? line_->text() : lines_->toPlainText();
}

QWidget* FieldEditor::input() const
{
    return line_ ? static_cast<QWidget*>(line_) : static_cast<QWidget*>(lines_);
}

// A single-line field 20 high without a size of its own gets (20 - 4) * 0.75 = 12 points, 18
// pixels at scale 1.5. One 30 high would get 19.5 and is held to 14; one 6 high gets the lower
// bound of 4, which at scale 1 is raised to 6 pixels.
qreal FieldEditor::fontPixels(const PDFFormField& field, qreal scale)
{
    qreal points = field.fontSize;
    if (points <= 0) {
        const qreal height = std::abs(field.bounds.height());
        points = field.multiLine ? kAutoMulti
                                 : std::clamp((height - 2 * kInset) * kAutoLineShare, 4.0, kAutoMax);
    }
    return std::max(points * scale, kMinPixels);
}

// In the turned case keys travel from the view through the scene and the proxy to the input, so
// each of them needs the focus.
void FieldEditor::takeFocus()
{
    if (view_) {
        view_->setFocus(Qt::OtherFocusReason);
        proxy_->setFocus(Qt::OtherFocusReason);
    }
    input()->setFocus(Qt::OtherFocusReason);
}

// The corners run clockwise from the input's own top left, before any turn. For a turned field
// they are mapped from the proxy to the scene, then to the viewport, and last moved by the view's
// position.
QPolygonF FieldEditor::inputOutline() const
{
    const QRectF r(QPointF(0, 0), QSizeF(input()->size()));
    const QPolygonF corners({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()});
    if (!view_)
        return QPolygonF(corners).translated(QPointF(input()->pos()));
    const QTransform toView = proxy_->sceneTransform() * view_->viewportTransform();
    return toView.map(corners).translated(QPointF(view_->pos()));
}

void FieldEditor::place(const QRectF& fieldRect, qreal scale)
{
    // Edges on whole pixels: the editor covers exactly the pixels of the field's outline.
    int left = int(std::lround(fieldRect.left()));
    int top = int(std::lround(fieldRect.top()));
    int right = int(std::lround(fieldRect.right()));
    int bottom = int(std::lround(fieldRect.bottom()));
    // Across the text, a field drawn thinner than a line still gets a readable editor.
    const bool upright = turn_ == 0 || turn_ == 180;
    // Grows to both sides of the middle, so the editor stays centred on the thin field.
    if (upright && bottom - top < kMinHeight) {
        const int middle = (top + bottom) / 2;
        top = middle - kMinHeight / 2;
        bottom = top + kMinHeight;
    } else if (!upright && right - left < kMinHeight) {
        const int middle = (left + right) / 2;
        left = middle - kMinHeight / 2;
        right = left + kMinHeight;
    }
    const QRect area(left, top, std::max(right - left, 1), std::max(bottom - top, 1));
    setGeometry(area);
    if (view_) {
        // The editor as long as the field runs and as thick as it is across, turned about its
        // middle, which lies on the field's middle.
        const QSizeF along = upright ? QSizeF(area.size()) : QSizeF(area.height(), area.width());
        // A scene as large as the view makes one scene unit one pixel and leaves nothing to
        // scroll.
        view_->setSceneRect(0, 0, area.width(), area.height());
        proxy_->setMinimumSize(1, 1);
        proxy_->resize(along);
        proxy_->setTransformOriginPoint(along.width() / 2, along.height() / 2);
        proxy_->setRotation(turn_);
        // For an area of 20 x 100 turned by 90 the input is 100 x 20 and is put at (-40, 40). Its
        // middle is then (10, 50), the middle of the area, and the rotation about it keeps it
        // there.
        proxy_->setPos((area.width() - along.width()) / 2, (area.height() - along.height()) / 2);
    }

    QFont font = input()->font();
    font.setPixelSize(std::max(1, int(std::lround(fontPixels(field_, scale)))));
    input()->setFont(font);
    // At scale 1.5 the inset is 3 pixels: 1 of border and 2 of margin.
    const int inset = std::max(1, int(std::lround(kInset * scale)));
    if (line_) {
        line_->setTextMargins(inset - 1, 0, inset - 1, 0);
        line_->setAlignment(field_.alignment == FieldAlignment::Right    ? Qt::AlignRight
                            : field_.alignment == FieldAlignment::Centre ? Qt::AlignHCenter
                                                                         : Qt::AlignLeft);
    } else {
        lines_->document()->setDocumentMargin(std::max(0, inset - 1));
    }
}

// For an owner that drops the editor itself: the focus loss that follows is no longer reported as
// a commit.
void FieldEditor::detach()
{
    done_ = true;
    input()->removeEventFilter(this);
}

void FieldEditor::finish(End end)
{
    if (done_)
        return;
    // Set before the signal, because a slot that hides the editor causes a focus loss, and a
    // cancel would then be followed by a commit.
    done_ = true;
    emit finished(end);
}

// QPlainTextEdit has no length limit of its own, so the text is cut after each change. With a
// limit of 5, typing X after "ab" in "abcde" gives "abXcde", which becomes "abXcd" with the cursor
// still behind the X.
void FieldEditor::keepMaxLength()
{
    if (!lines_ || field_.maxLength <= 0)
        return;
    const QString text = lines_->toPlainText();
    if (text.size() <= field_.maxLength)
        return;
    QTextCursor cursor = lines_->textCursor();
    const int position = std::min(cursor.position(), int(field_.maxLength));
    // setPlainText would otherwise emit textChanged and call this method again. It also puts the
    // cursor at the start, hence the restored position.
    const QSignalBlocker blocker(lines_);
    lines_->setPlainText(text.left(field_.maxLength));
    cursor = lines_->textCursor();
    cursor.setPosition(position);
    lines_->setTextCursor(cursor);
}

bool FieldEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != input() || done_)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // These keys belong to the editor, not to the window's shortcuts.
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            // Accepting the override makes Qt send the key on as a KeyPress, which is handled
            // below.
            event->accept();
            return true;
        default:
            break;
        }
        // A window shortcut (Ctrl+S, a mode change) acts on the value as typed: when the
        // editor does not take the key itself, it commits before the shortcut runs.
        const bool modifierAlone = (key->key() >= Qt::Key_Shift && key->key() <= Qt::Key_ScrollLock)
                                || key->key() == Qt::Key_AltGr || key->key() == Qt::Key_Super_L
                                || key->key() == Qt::Key_Super_R || key->key() == Qt::Key_unknown;
        // Pressing Ctrl alone already arrives with the Ctrl modifier; without the first test it
        // would commit before the second key was pressed.
        if (!modifierAlone && (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // Calling event directly goes past this filter and lets the input decide: it accepts
            // Ctrl+C as its own, while Ctrl+S stays unaccepted and commits. The event has then
            // been handled, so it must not be delivered again.
            static_cast<QObject*>(watched)->event(event);
            if (!event->isAccepted())
                finish(End::Commit);
            return true;
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
        case Qt::Key_Escape:
            finish(End::Cancel);
            return true;
        case Qt::Key_Tab:
            if (mods & (Qt::ControlModifier | Qt::AltModifier))
                break;
            finish(mods & Qt::ShiftModifier ? End::Previous : End::Next);
            return true;
        case Qt::Key_Backtab:
            finish(End::Previous);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // In a multi-line field a plain Return goes on to the input as a line break, and
            // Ctrl+Return commits.
            if (line_ || (mods & Qt::ControlModifier)) {
                finish(End::Commit);
                return true;
            }
            break;
        default:
            break;
        }
        break;
    }
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a context menu or switching to another window keeps the editing going; other
        // focus losses commit. The event still reaches the input, which has to update its own
        // focus state.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            finish(End::Commit);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace quor
