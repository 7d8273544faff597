#include "search/text_folding.h"

#include <QChar>

#include <algorithm>
#include <array>

namespace quor {

namespace {

// Folding of every BMP unit that is not a surrogate. An entry is either the one folded unit or,
// with kMulti set, an index into `multi` for the characters that fold to several units.
struct FoldTable {
    static constexpr quint32 kMulti = 0x80000000u;
    std::array<quint32, 0x10000> entry{};
    std::vector<QString> multi;

    FoldTable()
    {
        for (quint32 u = 0; u < 0x10000; ++u) {
            if (QChar::isSurrogate(u)) {
                entry[u] = u;
                continue;
            }
            const QString folded = foldOne(QChar(char16_t(u)));
            if (folded.size() == 1) {
                entry[u] = folded.at(0).unicode();
            } else {
                entry[u] = kMulti | quint32(multi.size());
                multi.push_back(folded);
            }
        }
    }

    // Width first (compatibility forms tagged wide or narrow become their ordinary form), then
    // full case folding. QChar only knows simple folding; the characters whose full folding is
    // longer are exactly those whose full upper case is longer, and folding that upper case
    // gives the full folding (ß -> SS -> ss, ﬁ -> FI -> fi). Capital I with dot above is the one
    // character whose full folding is longer while its upper case is not.
    static QString foldOne(QChar c)
    {
        const QChar::Decomposition tag = c.decompositionTag();
        if (tag == QChar::Wide || tag == QChar::Narrow) {
            const QString plain = c.decomposition();
            if (plain.size() == 1)
                c = plain.at(0);
        }
        if (c.unicode() == 0x0130)
            return QStringLiteral(u"i\u0307");
        const QChar simple = c.toCaseFolded();
        const QString upper = QString(simple).toUpper();
        if (upper.size() > 1)
            return upper.toCaseFolded();
        return QString(simple);
    }
};

const FoldTable& foldTable()
{
    static const FoldTable table;  // built once, thread-safe
    return table;
}

// Appends the folding of the character at text[i] to out (recording its origin when origin is
// given) and returns the number of original units it took.
int foldCharacter(const QString& text, int i, const FoldTable& table, QString& out,
                  std::vector<int>* origin)
{
    const char16_t unit = text.at(i).unicode();
    const qsizetype before = out.size();
    int consumed = 1;
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text.at(i + 1).unicode())) {
        const char32_t code = QChar::surrogateToUcs4(unit, text.at(i + 1).unicode());
        const char32_t folded = QChar::toCaseFolded(code);
        if (QChar::requiresSurrogates(folded)) {
            out.append(QChar(QChar::highSurrogate(folded)));
            out.append(QChar(QChar::lowSurrogate(folded)));
        } else {
            out.append(QChar(char16_t(folded)));
        }
        consumed = 2;
    } else {
        const quint32 entry = table.entry[unit];
        if (entry & FoldTable::kMulti)
            out.append(table.multi[entry & ~FoldTable::kMulti]);
        else
            out.append(QChar(char16_t(entry)));
    }
    if (origin)
        origin->insert(origin->end(), size_t(out.size() - before), i);
    return consumed;
}

}  // namespace

FoldedText::FoldedText(const QString& original) : originalLength_(int(original.size()))
{
    const FoldTable& table = foldTable();
    folded_.reserve(original.size());
    origin_.reserve(size_t(original.size()));
    for (int i = 0; i < originalLength_;)
        i += foldCharacter(original, i, table, folded_, &origin_);
}

bool FoldedText::isBoundary(int foldedIndex) const
{
    if (foldedIndex <= 0 || foldedIndex >= int(origin_.size()))
        return true;
    return origin_[size_t(foldedIndex)] != origin_[size_t(foldedIndex) - 1];
}

std::optional<TextRange> FoldedText::originalRange(int foldedStart, int foldedEnd) const
{
    const int size = int(origin_.size());
    if (foldedStart < 0 || foldedEnd < foldedStart || foldedEnd > size)
        return std::nullopt;
    if (!isBoundary(foldedStart) || !isBoundary(foldedEnd))
        return std::nullopt;
    const int start = foldedStart == size ? originalLength_ : origin_[size_t(foldedStart)];
    const int end = foldedEnd == size ? originalLength_ : origin_[size_t(foldedEnd)];
    return TextRange{start, end - start};
}

std::optional<FoldedText::Match> FoldedText::find(const QString& foldedQuery, int foldedFrom) const
{
    if (foldedQuery.isEmpty())
        return std::nullopt;
    qsizetype from = std::max(foldedFrom, 0);
    while (from < folded_.size()) {
        const qsizetype at = folded_.indexOf(foldedQuery, from, Qt::CaseSensitive);
        if (at < 0)
            return std::nullopt;
        const int end = int(at + foldedQuery.size());
        if (const auto range = originalRange(int(at), end))
            return Match{*range, end};
        from = at + 1;  // the match cut a character in two; look further on
    }
    return std::nullopt;
}

QString foldForSearch(const QString& text)
{
    const FoldTable& table = foldTable();
    QString out;
    out.reserve(text.size());
    for (int i = 0; i < int(text.size());)
        i += foldCharacter(text, i, table, out, nullptr);
    return out;
}

std::vector<TextRange> findAllFolded(const QString& text, const QString& query)
{
    std::vector<TextRange> ranges;
    const QString q = foldForSearch(query);
    if (q.isEmpty())
        return ranges;
    const FoldedText folded(text);
    int from = 0;
    while (const auto match = folded.find(q, from)) {
        ranges.push_back(match->original);
        from = match->foldedEnd;
    }
    return ranges;
}

}  // namespace quor
