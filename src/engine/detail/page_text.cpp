/*
 * Turns a page's contents into a PageText, then answers lookups on it by string range or by point.
 * extractText runs the page through MuPDF's structured text device and copies the result into
 * three parallel records: the string, its characters and its lines, tied together by index and
 * UTF-16 offset. The lookups are linear scans that rely on those being filled in reading order,
 * and nothing of MuPDF's is kept afterwards.
 */
#include "engine/detail/page_text.h"

#include "engine/detail/guard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quor::detail {

namespace {

// The structured text device works in MuPDF's device space; the page is run with a matrix
// that undoes MuPDF's page transform and flips y, so device (x, y) is page (x, -y).
QRectF pageBox(fz_quad quad)
{
    fz_rect r = fz_rect_from_quad(quad);
    // Negating y swaps the ends: device y from -712 to -700 becomes page y from 700 to 712. In
    // these boxes top() is therefore the lower edge on the page and bottom() the upper one.
    return QRectF(QPointF(r.x0, -r.y1), QPointF(r.x1, -r.y0)).normalized();
}

double distanceTo(const QRectF& box, const QPointF& p)
{
    // At most one of the two differences is positive, and inside the box the 0.0 wins. For a box
    // from x 10 to 20, a point at x 25 gives 5.
    double dx = std::max({box.left() - p.x(), 0.0, p.x() - box.right()});
    double dy = std::max({box.top() - p.y(), 0.0, p.y() - box.bottom()});
    return std::hypot(dx, dy);
}

}  // namespace

std::shared_ptr<const PageText> extractText(fz_context* ctx, pdf_page* page)
{
    fz_stext_page* text = nullptr;
    fz_device* device = nullptr;
    bool extracted = attempt(ctx, [&] {
        fz_matrix pageCtm;
        fz_rect mediabox;
        pdf_page_transform(ctx, page, &mediabox, &pageCtm);
        // Running the contents applies the page transform first, so its inverse here cancels it
        // and just the flip of y remains.
        fz_matrix ctm = fz_concat(fz_invert_matrix(pageCtm), fz_scale(1, -1));
        text = fz_new_stext_page(ctx, fz_transform_rect(mediabox, ctm));
        fz_stext_options options = {};
        options.flags = 0;
        device = fz_new_stext_device(ctx, text, &options);
        pdf_run_page_contents(ctx, page, device, ctm, nullptr);
        fz_close_device(ctx, device);
    });
    // Reached on success and on failure alike; the pointer is still null if an earlier step threw,
    // which MuPDF's drop functions accept.
    fz_drop_device(ctx, device);
    if (!extracted) {
        fz_drop_stext_page(ctx, text);
        throw EngineFailure("no text");
    }

    auto result = std::make_shared<PageText>();
    // Sized once: growing the character list and the string as they fill took a tenth of a
    // search through a long document.
    size_t characters = 0;
    size_t lines = 0;
    for (fz_stext_block* block = text->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
            ++lines;
            for (fz_stext_char* ch = line->first_char; ch; ch = ch->next)
                ++characters;
        }
    }
    // Upper bounds, as characters out of range and lines left empty are skipped below. The string
    // may still grow, since a character outside the BMP takes two units.
    result->chars.reserve(characters);
    result->lines.reserve(lines);
    result->string.reserve(static_cast<qsizetype>(characters + lines));
    for (fz_stext_block* block = text->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line* line = block->u.t.first_line; line; line = line->next) {
            TextLine entry;
            entry.firstChar = static_cast<int>(result->chars.size());
            for (fz_stext_char* ch = line->first_char; ch; ch = ch->next) {
                if (ch->c < 0 || ch->c > 0x10FFFF)
                    continue;
                TextChar c;
                c.box = pageBox(ch->quad);
                // The line is not in the list yet, so the current size is the index it will get.
                c.line = static_cast<int>(result->lines.size());
                c.offset = static_cast<int>(result->string.size());
                // One UTF-16 unit for the common case; no temporary string per character.
                const char32_t code = static_cast<char32_t>(ch->c);
                if (code < 0xD800 || (code > 0xDFFF && code <= 0xFFFF)) {
                    result->string.append(QChar(static_cast<char16_t>(code)));
                } else {
                    result->string.append(QString::fromUcs4(&code, 1));
                }
                // Measured from what was appended, so U+1F600 gets length 2 and the next offset
                // stays right.
                c.length = static_cast<int>(result->string.size()) - c.offset;
                entry.box = entry.box.isNull() ? c.box : entry.box.united(c.box);
                result->chars.push_back(c);
            }
            entry.endChar = static_cast<int>(result->chars.size());
            // A line without characters is dropped before it gets an index or a line feed, so no
            // character's line index is left dangling.
            if (entry.endChar == entry.firstChar)
                continue;
            result->lines.push_back(entry);
            // The line feed has no TextChar, so offsets jump over it: for "ab" and "c" on two
            // lines the characters have offsets 0, 1 and 3.
            result->string.append(QLatin1Char('\n'));
        }
    }
    fz_drop_stext_page(ctx, text);
    return result;
}

std::pair<int, int> PageText::charsInRange(int start, int length) const
{
    if (length <= 0)
        return {-1, -1};
    const long end = static_cast<long>(start) + length;
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
        const TextChar& c = chars[static_cast<size_t>(i)];
        // With offsets 0, 1 and 3, start 1 and length 3 give {1, 2}, while start 2 and length 1
        // cover just the line feed and give {-1, -1}. A range that cuts into a surrogate pair
        // takes the whole character.
        if (c.offset + c.length <= start)
            continue;
        if (c.offset >= end)
            break;
        if (first < 0)
            first = i;
        last = i;
    }
    return {first, last};
}

int PageText::charAt(const QPointF& point) const
{
    // Where boxes overlap, the first character in reading order wins.
    for (int i = 0; i < static_cast<int>(chars.size()); ++i)
        if (chars[static_cast<size_t>(i)].box.contains(point))
            return i;
    return -1;
}

int PageText::lineAt(const QPointF& point) const
{
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        if (lines[static_cast<size_t>(i)].box.contains(point))
            return i;
    return -1;
}

int PageText::caretNear(const QPointF& point) const
{
    if (chars.empty())
        return 0;
    // Above all text is its start, below all text its end (page space grows upward).
    double top = lines.front().box.bottom(), bottom = lines.front().box.top();
    for (const TextLine& line : lines) {
        top = std::max(top, line.box.bottom());
        bottom = std::min(bottom, line.box.top());
    }
    // Compared with the extremes over all lines, because the first line in reading order need not
    // be the highest on the page.
    if (point.y() > top)
        return 0;
    if (point.y() < bottom)
        return static_cast<int>(chars.size());
    int nearest = 0;
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
        double d = distanceTo(chars[static_cast<size_t>(i)].box, point);
        // Strictly less, so at equal distance the earlier character is kept.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    const QRectF& box = chars[static_cast<size_t>(nearest)].box;
    return point.x() > box.center().x() ? nearest + 1 : nearest;
}

}  // namespace quor::detail
