// Search text folding: a copy of a text in which case and character width no longer matter,
// with a map from every position of the copy back to the original text.
//
// Each character (a code point; a surrogate pair counts as one) is folded on its own:
// first a full-width or half-width form becomes its ordinary form (Ａ to A, the ideographic
// space to a space, half-width katakana to full-width), then full Unicode case folding applies
// (ABC to abc, ß and ẞ to ss, ﬁ to fi). A folded character may be longer or shorter than the
// original in UTF-16 units; the map keeps every folded unit pointing at the start of the
// character it came from, so matches map back to exact original offsets.
//
// Offsets are UTF-16 units. Pure functions; the folding table is built once on first use,
// safely under concurrent first use. Never throws (beyond std::bad_alloc).
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace quor {

// A half-open range [start, start + length) of UTF-16 units.
struct TextRange {
    int start = 0;
    int length = 0;
    int end() const { return start + length; }
    bool operator==(const TextRange&) const = default;
};

class FoldedText {
public:
    explicit FoldedText(const QString& original);

    const QString& folded() const { return folded_; }
    int originalLength() const { return originalLength_; }

    // The original range of the folded range [start, end); nullopt when either end falls
    // inside the folding of a single character (the match would cover half a character).
    std::optional<TextRange> originalRange(int foldedStart, int foldedEnd) const;

    // The first match of foldedQuery (a text folded with foldForSearch) whose folded range
    // starts at or after foldedFrom and covers whole characters; its original range and the
    // folded position just past it. nullopt when there is none or the query is empty.
    struct Match {
        TextRange original;
        int foldedEnd = 0;
    };
    std::optional<Match> find(const QString& foldedQuery, int foldedFrom) const;

private:
    bool isBoundary(int foldedIndex) const;

    QString folded_;
    std::vector<int> origin_;  // folded unit -> original offset of the character it came from
    int originalLength_ = 0;
};

// The folded form of a text, as FoldedText holds it.
QString foldForSearch(const QString& text);

// Every non-overlapping match of query in text, in text order, ignoring case and width.
// Each search continues just past the previous match. Empty when the query is empty.
std::vector<TextRange> findAllFolded(const QString& text, const QString& query);

}  // namespace quor
