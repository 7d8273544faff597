/*
 * Cuts a short display window out of the text around a match. findSnippet() takes the line from
 * lineRange(), limits the window to it, moves the edges off split surrogate pairs, then trims and
 * adds the ellipses.
 */
#include "search/find_snippet.h"

#include <algorithm>

namespace quor {

namespace {

bool isLineTerminator(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

constexpr int kBefore = 16;
constexpr int kAfter = 18;

}  // namespace

TextRange lineRange(const QString& text, TextRange range)
{
    const int n = int(text.size());
    const int first = std::clamp(range.start, 0, n);
    // An empty range has no last character, so its start is used instead.
    const int last = std::clamp(range.length > 0 ? range.end() - 1 : range.start, first, n);

    int start = first;
    // The LF of a CR LF pair belongs to the line that the pair ends.
    if (start < n && start > 0 && text[start] == u'\n' && text[start - 1] == u'\r')
        --start;
    while (start > 0 && !isLineTerminator(text[start - 1]))
        --start;

    int end = last;
    while (end < n && !isLineTerminator(text[end]))
        ++end;
    if (end < n) {
        if (text[end] == u'\r' && end + 1 < n && text[end + 1] == u'\n')
            end += 2;
        else
            end += 1;
    }
    return TextRange{start, end - start};
}

QString findSnippet(const QString& text, TextRange match)
{
    const TextRange line = lineRange(text, match);
    const int lineEnd = line.end();
    int start = std::max(line.start, match.start - kBefore);
    int end = std::min(lineEnd, match.end() + kAfter);
    if (start > 0 && start < int(text.size()) && text[start].isLowSurrogate() &&
        text[start - 1].isHighSurrogate())
        ++start;
    if (end > 0 && end < int(text.size()) && text[end].isLowSurrogate() &&
        text[end - 1].isHighSurrogate())
        --end;

    // A negative length would make mid() take the whole rest of the text.
    QString snippet = text.mid(start, std::max(end - start, 0)).trimmed();
    if (line.start < match.start - kBefore)
        snippet.prepend(QStringLiteral("…"));
    // The 1 allows for the line break counted in lineEnd. With 30 characters and an LF, lineEnd is
    // 31: a window ending at 30 gets no ellipsis, one ending at 29 does.
    if (end < lineEnd - 1)
        snippet.append(QStringLiteral("…"));
    return snippet;
}

}  // namespace quor
