#include "engine/ocr/text_runs.h"

#include <QList>

#include <algorithm>
#include <limits>

namespace quor::ocr {

namespace {

char32_t firstCharacter(const QString& text)
{
    const auto codepoints = text.toUcs4();
    return codepoints.isEmpty() ? U'\0' : codepoints.first();
}

char32_t lastCharacter(const QString& text)
{
    const auto codepoints = text.toUcs4();
    return codepoints.isEmpty() ? U'\0' : codepoints.last();
}

// The smallest width a run keeps when its neighbours' boxes squeeze it: a tenth of the line
// height, so that even a collapsed box stays a drawable, selectable piece of text.
constexpr double kMinimumWidthPerHeight = 0.1;

// A gap between Chinese and Latin text wider than this part of the line height is a space.
constexpr double kMixedSpacePerHeight = 0.3;

}  // namespace

bool isCJK(char32_t c)
{
    return (c >= 0x1100 && c <= 0x11FF)      // Hangul Jamo
           || (c >= 0x2E80 && c <= 0x2FDF)   // CJK radicals
           || (c >= 0x3000 && c <= 0x303F)   // CJK symbols and punctuation
           || (c >= 0x3040 && c <= 0x31FF)   // kana, bopomofo, Hangul compatibility, ...
           || (c >= 0x3200 && c <= 0x9FFF)   // enclosed CJK, compatibility, ideographs
           || (c >= 0xAC00 && c <= 0xD7AF)   // Hangul syllables
           || (c >= 0xF900 && c <= 0xFAFF)   // compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)   // compatibility forms
           || (c >= 0xFF00 && c <= 0xFFEF)   // half-width and full-width forms
           || (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

std::vector<TextRun> textRuns(const RecognisedLine& line)
{
    struct Piece {
        QString text;
        double left;
        double right;
    };
    const double size = line.box.height();
    std::vector<Piece> pieces;
    for (const RecognisedWord& word : line.words) {
        bool join = false;
        if (!pieces.empty()) {
            const bool before = isCJK(lastCharacter(pieces.back().text));
            const bool after = isCJK(firstCharacter(word.text));
            // Between Chinese characters there are no spaces; between Chinese and Latin text
            // there is one only where the page shows a clear gap.
            join = (before && after)
                   || ((before || after)
                       && word.box.left() - pieces.back().right < kMixedSpacePerHeight * size);
        }
        if (join) {
            pieces.back().text += word.text;
            pieces.back().right = std::max(pieces.back().right, word.box.right());
        } else {
            pieces.push_back({word.text, word.box.left(), word.box.right()});
        }
    }

    const double minimumWidth = kMinimumWidthPerHeight * size;
    const double lineWidth = std::max(line.box.width(), 1.0);
    std::vector<TextRun> runs;
    double previousEnd = -std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Piece& piece = pieces[k];
        TextRun run;
        run.text = piece.text;
        run.left = std::max(piece.left, previousEnd);
        double end = piece.right;
        if (k + 1 < pieces.size()) {
            run.text += QLatin1Char(' ');
            end = std::max(end, pieces[k + 1].left);
        }
        run.width = std::max(end - run.left, minimumWidth);
        const double t = std::clamp((run.left - line.box.left()) / lineWidth, 0.0, 1.0);
        run.baseline = line.baselineLeft + t * (line.baselineRight - line.baselineLeft);
        run.size = size;
        previousEnd = run.left + run.width;
        runs.push_back(std::move(run));
    }
    return runs;
}

}  // namespace quor::ocr
