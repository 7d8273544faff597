// Search result snippets: the line around a match, cut to a short window.
//
// Offsets are UTF-16 units of the page text. Line terminators are LF, CR, CR LF, NEL (U+0085),
// LINE SEPARATOR (U+2028) and PARAGRAPH SEPARATOR (U+2029). Pure functions; never throw.
#pragma once

#include "search/text_folding.h"

#include <QString>

namespace quor {

// The whole lines that hold range: from the start of the line holding range.start to just
// past the terminator of the line holding the range's last character (the line holding
// range.start when the range is empty). The terminator is included; the last line of a text
// may have none.
TextRange lineRange(const QString& text, TextRange range);

// The snippet shown for a match: the match's line from up to 16 units before the match to up
// to 18 units after it, trimmed of white space and line breaks, with "…" in front when the
// line starts earlier than that and "…" behind when it goes on (beyond its line break).
// The window never cuts a surrogate pair in two.
QString findSnippet(const QString& text, TextRange match);

}  // namespace quor
