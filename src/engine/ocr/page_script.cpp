/*
 * Both tests weigh the same two counts with opposite comparisons, so no text passes both, and text
 * with neither kind passes neither.
 */
#include "engine/ocr/page_script.h"

#include <utility>

namespace quor::ocr {

namespace {

// Chinese characters and Latin letters in text.
std::pair<qsizetype, qsizetype> hanAndLatin(const QString& sample)
{
    qsizetype han = 0;
    qsizetype latin = 0;
    for (qsizetype k = 0; k < sample.size(); ++k) {
        char32_t code = sample.at(k).unicode();
        // A Han character outside the basic plane takes two UTF-16 units; joining them counts it
        // once.
        if (QChar::isHighSurrogate(code) && k + 1 < sample.size()
            && sample.at(k + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(sample.at(k), sample.at(k + 1));
            ++k;
        }
        switch (QChar::script(code)) {
        case QChar::Script_Han:
            ++han;
            break;
        case QChar::Script_Latin:
            latin += QChar::isLetter(code) ? 1 : 0;
            break;
        default:
            break;
        }
    }
    return {han, latin};
}

}  // namespace

bool readsAsChinese(const QString& sample)
{
    const auto [han, latin] = hanAndLatin(sample);
    // With 2 Han characters, 6 Latin letters still pass (6 >= 6); with 7 the text reads as Latin
    // instead.
    return han > 0 && 3 * han >= latin;
}

bool readsAsLatin(const QString& text)
{
    const auto [han, latin] = hanAndLatin(text);
    return latin > 0 && 3 * han < latin;
}

}  // namespace quor::ocr
