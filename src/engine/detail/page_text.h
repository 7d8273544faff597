// Internal to the engine: the text of a page, as MuPDF's structured text gives it.
//
// string holds the characters in reading order with a line feed after each line; every
// character records its box (page space, y up), its line and its UTF-16 range in string.
// The text is taken from the page contents only (annotations are not page text), in page
// space, so rotating or cropping the page does not change it.
// Threading: the document's thread. Errors: extractText throws EngineFailure.
#pragma once

#include "engine/detail/mupdf.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace quor::detail {

struct TextChar {
    QRectF box;
    int line = 0;
    int offset = 0;  // UTF-16 offset in PageText::string
    int length = 1;  // UTF-16 units (2 for characters outside the BMP)
};

struct TextLine {
    int firstChar = 0;
    int endChar = 0;  // one past the last character
    QRectF box;       // union of its characters' boxes
};

struct PageText {
    QString string;
    std::vector<TextChar> chars;
    std::vector<TextLine> lines;

    // The first and last character (inclusive) overlapping the UTF-16 range, or {-1, -1}.
    std::pair<int, int> charsInRange(int start, int length) const;
    // The character whose box contains the point, or -1.
    int charAt(const QPointF& point) const;
    // The line whose box contains the point, or -1.
    int lineAt(const QPointF& point) const;
    // The caret position (0 .. chars.size()) nearest to the point: before or after the
    // nearest character, by which half of it the point is in; the start above all text and
    // the end below it.
    int caretNear(const QPointF& point) const;
};

std::shared_ptr<const PageText> extractText(fz_context* ctx, pdf_page* page);

}  // namespace quor::detail
