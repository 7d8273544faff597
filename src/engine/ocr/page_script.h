// Which recognition model suits a page, judged from a few of its lines as read by the
// Chinese model (which also reads Latin letters, with their spaces).
//
// Threading: any. Errors: nothing throws.
#pragma once

#include <QString>

namespace quor::ocr {

// True when text sampled from a page reads as Chinese: it holds Chinese characters and at
// least one for every three Latin letters (a Chinese character carries about as much as a
// short word). Chinese with Latin names, numbers and abbreviations counts as Chinese; text of
// Latin letters, or with no letters at all, does not.
bool readsAsChinese(const QString& sample);

// True when text holds Latin letters and does not read as Chinese: a line of English among
// Chinese ones.
bool readsAsLatin(const QString& text);

}  // namespace quor::ocr
