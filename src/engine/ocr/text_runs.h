// Turning recognised lines into the runs of an invisible text layer.
//
// A run is text drawn as one piece, stretched horizontally from its start to the start of the
// next run, so that consecutive runs touch and text extraction sees no gap between them.
// Neighbouring Chinese (or other CJK) words join into one run, since such text is written
// without spaces; Chinese next to Latin text joins too unless the page shows a clear gap.
// Other words are runs of their own that end with a space, so extraction sees exactly one
// space between them. Runs of
// a line never overlap and keep their reading order, even where the recogniser's boxes
// overlap.
//
// Coordinates: image pixels, origin top left, y down. Threading: any thread (pure functions).
// Errors: nothing throws.
#pragma once

#include "engine/ocr/text_recognizer.h"

#include <QString>

#include <vector>

namespace quor::ocr {

struct TextRun {
    QString text;
    double left = 0;      // start of the run on the baseline
    double width = 0;     // the width the run's advance is stretched to
    double baseline = 0;  // baseline height at the run's start
    double size = 0;      // font size in pixels (the line's height)
};

// True for characters written without spaces between words (Han ideographs, kana, Hangul,
// CJK punctuation and full-width forms).
bool isCJK(char32_t c);

// The runs of one recognised line, in reading order.
std::vector<TextRun> textRuns(const RecognisedLine& line);

}  // namespace quor::ocr
