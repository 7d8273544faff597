#include "engine/ocr/page_script.h"

namespace quor::ocr {

bool readsAsChinese(const QString& sample)
{
    qsizetype han = 0;
    qsizetype latin = 0;
    for (qsizetype k = 0; k < sample.size(); ++k) {
        char32_t code = sample.at(k).unicode();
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
    return han > 0 && 3 * han >= latin;
}

}  // namespace quor::ocr
