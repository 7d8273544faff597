// Workspace commands that put content on the shown page (notes, free text, dates, check
// marks, signatures, boxes, highlights and underlines, form field values) and the marks
// list's jump, edit and remove. Every annotation is made detached and handed to the session
// as one undoable edit. Refusals are notices; nothing here raises an alert.
// Coordinates: page space of the shown page (y up); signature strokes in pad space (y down).
#include "workspace/workspace.h"

#include "engine/pdf_annotation.h"
#include "engine/pdf_document.h"
#include "engine/pdf_form.h"
#include "engine/pdf_page.h"
#include "engine/text_metrics.h"
#include "io/paper_error.h"
#include "model/annotation_factory.h"
#include "model/page_geometry.h"

#include <QDate>

#include <algorithm>
#include <cmath>

namespace quor {

namespace {

// The check mark, in pad space: down to the corner, then up to the right.
const Strokes& checkStroke()
{
    // The mark is 16 wide and 12 high. Since drawInk() scales it to the text size, a size of 16
    // draws it at scale 1 on a page with enough room.
    static const Strokes strokes{{QPointF(0, 7), QPointF(5, 12), QPointF(16, 0)}};
    return strokes;
}

}  // namespace

void Workspace::add(const AnnotationList& annotations)
{
    // Guards front() below and keeps an empty list from reaching the session as an edit.
    if (annotations.empty())
        return;
    session_->add(annotations, current());
    setQuickSelection(std::nullopt);
    // Set only after the session has taken the annotations. The text selection is cleared, so the
    // new mark is what stays singled out.
    setActiveMark(annotations.front());
}

void Workspace::place(const QPointF& point)
{
    switch (tool_) {
    case Tool::note: {
        const std::optional<QString> text = prompt(localized("添加便签"), QString());
        if (!text)
            return;
        auto note = PDFAnnotation::create(inside(*current(), point, 20, 20), AnnotationKind::Text);
        note->setIconType(0);
        note->setColor(markColor());
        note->setContents(*text);
        add({note});
        return;
    }
    case Tool::text: {
        // In sign mode the draft's text is placed without asking. In other modes, or when the
        // draft is blank, the user is prompted, and cancelling places nothing.
        QString text = signing_.text().trimmed();
        if (mode_ != Mode::sign || text.isEmpty()) {
            const std::optional<QString> answer = prompt(localized("添加文字"), QString());
            if (!answer)
                return;
            text = *answer;
        }
        write(text, point);
        return;
    }
    case Tool::date:
        write(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), point);
        return;
    case Tool::sign:
        // Without a drawn signature the click opens the inspector and explains what to do, and the
        // page is not changed.
        if (!signing_.strokes().isEmpty()) {
            drawInk(signing_.strokes(), point, signing_.signatureWidth());
        } else {
            setInspector(true);
            notify(localized("请先在右侧签名区写下签名"));
        }
        return;
    case Tool::check:
        // The text size serves as the maximum width, so check marks grow with the written text.
        drawInk(checkStroke(), point, signing_.textSize());
        return;
    // These tools work by dragging and arrive through box(), markupText() or selectText(); a plain
    // click places nothing.
    case Tool::textSelect:
    case Tool::highlight:
    case Tool::underline:
    case Tool::box:
        return;
    }
}

void Workspace::write(const QString& text, const QPointF& point)
{
    const std::shared_ptr<PDFPage> page = current();
    const QString fontName = QString::fromLatin1(kWrittenFontName);
    const qreal size = signing_.textSize();
    // Rounded up with 10 points to spare: an advance of 83.2 gives a width of 94. Text that would
    // reach the full paper width is refused with a notice instead of being wrapped or shrunk.
    const qreal width = std::ceil(textAdvance(text, fontName, size)) + 10;
    if (width >= paperBounds(*page).width()) {
        notify(localized("文字过长，请分段添加"));
        return;
    }
    // Size 12 gives ceil(19.8) + 4 = 24 points.
    const qreal height = std::ceil(size * 1.65) + 4;
    auto annotation =
        PDFAnnotation::create(inside(*page, point, width, height), AnnotationKind::FreeText);
    annotation->setFont(PDFFont{fontName, size});
    annotation->setFontColor(signing_.ink());
    annotation->setColor(Qt::transparent);  // no background
    annotation->setContents(text);
    annotation->setBorderWidth(0);
    add({annotation});
}

void Workspace::drawInk(const Strokes& strokes, const QPointF& point, qreal maxWidth)
{
    qreal minX = 0, minY = 0, maxX = 0, maxY = 0;
    int points = 0;
    for (const Stroke& stroke : strokes) {
        for (const QPointF& p : stroke) {
            // The first point replaces the initial zeros, which would otherwise stretch the bounds
            // to the pad's origin.
            minX = points ? std::min(minX, p.x()) : p.x();
            maxX = points ? std::max(maxX, p.x()) : p.x();
            minY = points ? std::min(minY, p.y()) : p.y();
            maxY = points ? std::max(maxY, p.y()) : p.y();
            ++points;
        }
    }
    if (points < 2) {
        notify(localized("请先写下签名"));
        return;
    }
    const std::shared_ptr<PDFPage> page = current();
    const QRectF paper = paperBounds(*page);
    const qreal boxWidth = maxX - minX;
    const qreal boxHeight = maxY - minY;
    // One factor for both axes keeps the proportions, and it may enlarge as well as shrink.
    // Strokes 400 by 100 with maxWidth 200 on a 600 by 800 page give min(0.5, 1.08) = 0.5, so a
    // rectangle of 206 by 56 with margins. The lower bound of 1 avoids dividing by zero for a
    // perfectly straight horizontal or vertical line.
    const qreal scale =
        std::min(std::min(paper.width() - 6, maxWidth) / std::max<qreal>(boxWidth, 1),
                 std::min<qreal>(paper.height() - 6, 108) / std::max<qreal>(boxHeight, 1));
    const QRectF rect = inside(*page, point, scale * boxWidth + 6, scale * boxHeight + 6);

    auto ink = PDFAnnotation::create(rect, AnnotationKind::Ink);
    ink->setBorderWidth(1.65);
    ink->setColor(signing_.ink());
    for (const Stroke& stroke : strokes) {
        if (stroke.size() < 2)
            continue;
        // Path points are relative to the annotation's own corner, not to the page. At scale 0.5
        // with strokes 100 high, the lowest pad point lands at y 3 and the highest at y 53.
        std::vector<QPointF> path;
        path.reserve(size_t(stroke.size()));
        // Pad y grows downward, annotation y upward; a 3-point margin on every side.
        for (const QPointF& p : stroke)
            path.emplace_back(scale * (p.x() - minX) + 3, scale * (maxY - p.y()) + 3);
        ink->addInkPath(path);
    }
    add({ink});
}

void Workspace::box(const QRectF& rect)
{
    // Normalising accepts a drag in any direction, and the part outside the paper is cut off
    // before the size is tested.
    const QRectF area = rect.normalized().intersected(paperBounds(*current()));
    // Both sides must exceed 3 points, so a plain click or a thin sliver leaves only a hint. The
    // negated form also refuses NaN sizes.
    if (!(area.width() > 3 && area.height() > 3)) {
        notify(localized("请按住鼠标拖出矩形"));
        return;
    }
    auto square = PDFAnnotation::create(area, AnnotationKind::Square);
    square->setColor(markColor());
    square->setBorderWidth(2);
    add({square});
}

void Workspace::markSelection(const PDFSelection& selection, std::optional<Tool> tool)
{
    const std::shared_ptr<PDFPage> page = current();
    const auto pages = selection.pages();
    // Pages are compared by identity. A selection that does not touch the shown page is ignored
    // without a notice, since the markup is made for that page alone.
    if (std::none_of(pages.begin(), pages.end(),
                     [&](const std::shared_ptr<PDFPage>& p) { return p == page; }))
        return;
    // An explicit tool lets a caller mark text while another tool is current. Only underline gives
    // an underline; other values give a highlight.
    const Tool used = tool.value_or(tool_);
    add(AnnotationFactory::markup(selection, *page, used == Tool::underline, markColor()));
}

void Workspace::markupText(const std::optional<PDFSelection>& selection)
{
    if (selection && !selection->string().isEmpty()) {
        markSelection(*selection);
        return;
    }
    notify(localized("未选中文字。请在有文字的区域拖动，扫描件可用方框标记。"));
}

void Workspace::selectText(const std::optional<PDFSelection>& selection)
{
    // The counterpart of add(): here the text selection is set and the active mark is cleared.
    setQuickSelection(selection);
    setActiveMark(nullptr);
}

bool Workspace::beginSelection(const QPointF& point)
{
    setActiveMark(nullptr);
    setQuickSelection(std::nullopt);
    // With other tools a press on a note does not open it, so a drag can start on top of one. True
    // lets the selection begin; false means the press was spent on opening a note.
    if (tool_ != Tool::textSelect)
        return true;
    const std::shared_ptr<PDFPage> page = current();
    for (const Mark& mark : marks()) {
        if (mark.page == page && mark.annotation->bounds().contains(point)
            && mark.tool() == Tool::note) {
            // A copy: observers of the mode change may edit the document and rebuild the list.
            const Mark opened = mark;
            // switchMode() clears the active mark, so jump() has to follow it. The inspector is
            // requested separately because switchMode() does nothing when annotate mode is already
            // on.
            switchMode(Mode::annotate);
            setInspector(true);
            jump(opened);
            return false;
        }
    }
    return true;
}

void Workspace::jump(const Mark& mark)
{
    // The index is looked up at the time of the jump, because page edits can change it. go()
    // clears the active mark, so it is set afterwards.
    go(document()->indexForPage(*mark.page), mark.annotation->bounds());
    setActiveMark(mark.annotation);
}

void Workspace::editText(const Mark& mark)
{
    const QString title =
        mark.tool() == Tool::note ? localized("编辑便签") : localized("编辑文字");
    const std::optional<QString> answer =
        prompt(title, mark.annotation->contents().value_or(QString()));
    if (!answer)
        return;
    try {
        // A refusal becomes a notice and returns early, leaving the text selection and the active
        // mark as they were.
        session_->updateText(mark, *answer);
    } catch (const PaperError& error) {
        notify(error.message());
        return;
    }
    setQuickSelection(std::nullopt);
    setActiveMark(nullptr);
}

bool Workspace::fillField(const QString& name, const QString& value)
{
    try {
        // Only PaperError counts as a refusal here; other exceptions pass through to the caller.
        session_->setFieldValue(name, value);
    } catch (const PaperError& error) {
        notify(error.message());
        return false;
    }
    return true;
}

bool Workspace::fillFieldChoices(const QString& name, const std::vector<QString>& choices)
{
    try {
        // setFieldValues takes a list of fields, so the single list box is wrapped in one entry
        // that carries its choices.
        session_->setFieldValues({FieldValue{name, QString(), choices}});
    } catch (const PaperError& error) {
        notify(error.message());
        return false;
    }
    return true;
}

void Workspace::remove(const Mark& mark)
{
    // mark may refer into marks(), which the edit can rebuild, so it is not read after this call.
    session_->remove(mark);
    setQuickSelection(std::nullopt);
    setActiveMark(nullptr);
}

}  // namespace quor
