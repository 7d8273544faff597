// PDFPage: the page text and selections made from it.
#include "engine/pdf_page.h"

#include "engine/detail/context.h"
#include "engine/detail/guard.h"
#include "engine/detail/page_handle.h"
#include "engine/detail/page_text.h"
#include "engine/pdf_selection.h"

#include <QTextBoundaryFinder>

namespace quor {

namespace {

// The text is extracted on first use and kept in the handle, so later calls share it and character
// indices stay comparable between them. A failed extraction is not kept: the caller gets an empty
// text and the next call tries again.
std::shared_ptr<const detail::PageText> textOf(PageHandle& handle)
{
    if (!handle.text) {
        fz_context* ctx = detail::context();
        try {
            handle.text = detail::extractText(ctx, handle.load(ctx));
        } catch (const detail::EngineFailure&) {
            return std::make_shared<detail::PageText>();
        }
    }
    return handle.text;
}

// The selection of the characters first..last (inclusive), one line entry per text line.
std::optional<PDFSelection> selectChars(const std::shared_ptr<PDFPage>& page,
                                        const detail::PageText& text, int first, int last)
{
    // This check also turns down empty runs. Two equal carets at 5 arrive from selectionFromPoint
    // as first 5 and last 4, and a page without characters fails for any last.
    if (first < 0 || last < first || last >= static_cast<int>(text.chars.size()))
        return std::nullopt;
    std::vector<PDFSelection::Line> lines;
    int lineIndex = text.chars[static_cast<size_t>(first)].line;
    const int lastLine = text.chars[static_cast<size_t>(last)].line;
    for (; lineIndex <= lastLine; ++lineIndex) {
        const detail::TextLine& line = text.lines[static_cast<size_t>(lineIndex)];
        // Clip the run to this line; endChar is exclusive. For the run 3..12, a line with
        // characters 0..9 gives 3..9 and the next line starts at 10 and ends at 12.
        const int a = std::max(first, line.firstChar);
        const int b = std::min(last, line.endChar - 1);
        if (a > b)
            continue;
        QRectF box;
        for (int i = a; i <= b; ++i) {
            const QRectF& c = text.chars[static_cast<size_t>(i)].box;
            box = box.isNull() ? c : box.united(c);
        }
        PDFSelection::Line entry;
        entry.page = page;
        entry.start = text.chars[static_cast<size_t>(a)].offset;
        const detail::TextChar& end = text.chars[static_cast<size_t>(b)];
        // The length is measured in string offsets, not in characters, because one character may
        // take several QChars. With a start of 10 and a last character at offset 14 of length 2,
        // the length is 6.
        entry.length = end.offset + end.length - entry.start;
        entry.text = text.string.mid(entry.start, entry.length);
        entry.boxes = {box};
        lines.push_back(std::move(entry));
    }
    if (lines.empty())
        return std::nullopt;
    return PDFSelection(std::move(lines));
}

}  // namespace

QString PDFPage::string() const
{
    return textOf(*handle_)->string;
}

// start and length count QChars of string(). charsInRange turns them into an inclusive pair of
// character indices, which selectChars then checks.
std::optional<PDFSelection> PDFPage::selectionForRange(int start, int length) const
{
    auto text = textOf(*handle_);
    auto [first, last] = text->charsInRange(start, length);
    // In a const method shared_from_this gives a pointer to const, while the selection's lines
    // hold a non-const page. The page must already be owned by a shared_ptr.
    return selectChars(std::const_pointer_cast<PDFPage>(shared_from_this()), *text, first, last);
}

std::optional<PDFSelection> PDFPage::selectionForRect(const QRectF& rect) const
{
    auto text = textOf(*handle_);
    const QRectF area = rect.normalized();
    auto self = std::const_pointer_cast<PDFPage>(shared_from_this());
    // Per line, the run from the first to the last character whose centre is in the rect.
    std::vector<PDFSelection::Line> lines;
    for (const detail::TextLine& line : text->lines) {
        int first = -1, last = -1;
        for (int i = line.firstChar; i < line.endChar; ++i) {
            if (area.contains(text->chars[static_cast<size_t>(i)].box.center())) {
                if (first < 0)
                    first = i;
                // Characters between the two ends are taken even if their own centres lie outside:
                // hits at 4, 5 and 8 select 4..8.
                last = i;
            }
        }
        if (first < 0)
            continue;
        if (auto piece = selectChars(self, *text, first, last))
            lines.insert(lines.end(), piece->lines().begin(), piece->lines().end());
    }
    if (lines.empty())
        return std::nullopt;
    return PDFSelection(std::move(lines));
}

// Word boundaries are searched only in the text of the line that was hit, so a word broken over
// two lines yields just the part under the point.
std::optional<PDFSelection> PDFPage::selectionForWordAtPoint(const QPointF& point) const
{
    auto text = textOf(*handle_);
    const int hit = text->charAt(point);
    if (hit < 0)
        return std::nullopt;
    const detail::TextLine& line = text->lines[static_cast<size_t>(text->chars[static_cast<size_t>(hit)].line)];
    const int lineStart = text->chars[static_cast<size_t>(line.firstChar)].offset;
    const detail::TextChar& lineEnd = text->chars[static_cast<size_t>(line.endChar - 1)];
    const QString lineText = text->string.mid(lineStart, lineEnd.offset + lineEnd.length - lineStart);
    // The finder works on the line's text, so the offset is made relative to it: a hit at 46 in a
    // line starting at 40 becomes 6.
    const int at = text->chars[static_cast<size_t>(hit)].offset - lineStart;

    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, lineText);
    finder.setPosition(at);
    // A hit on a word's first character is already at a boundary, and stepping back from there
    // would reach the piece before it. In "one two", position 5 steps back to 4, while position 4
    // stays.
    qsizetype begin = finder.isAtBoundary() ? at : finder.toPreviousBoundary();
    finder.setPosition(at);
    qsizetype end = finder.toNextBoundary();
    if (begin < 0)
        begin = 0;
    // toNextBoundary returns -1 when there is none; the selection then covers the hit character
    // alone.
    if (end < 0 || end <= begin)
        end = at + text->chars[static_cast<size_t>(hit)].length;
    auto [first, last] = text->charsInRange(lineStart + static_cast<int>(begin),
                                            static_cast<int>(end - begin));
    return selectChars(std::const_pointer_cast<PDFPage>(shared_from_this()), *text, first, last);
}

std::optional<PDFSelection> PDFPage::selectionForLineAtPoint(const QPointF& point) const
{
    auto text = textOf(*handle_);
    const int line = text->lineAt(point);
    if (line < 0)
        return std::nullopt;
    const detail::TextLine& entry = text->lines[static_cast<size_t>(line)];
    return selectChars(std::const_pointer_cast<PDFPage>(shared_from_this()), *text,
                       entry.firstChar, entry.endChar - 1);
}

std::optional<PDFSelection> PDFPage::selectionFromPoint(const QPointF& from, const QPointF& to) const
{
    auto text = textOf(*handle_);
    if (text->chars.empty())
        return std::nullopt;
    // Carets count as positions before a character, so b itself is left out: carets 3 and 8 select
    // 3..7. The swap lets a drag run backwards with the same result.
    int a = text->caretNear(from);
    int b = text->caretNear(to);
    if (a > b)
        std::swap(a, b);
    return selectChars(std::const_pointer_cast<PDFPage>(shared_from_this()), *text, a, b - 1);
}

}  // namespace quor
