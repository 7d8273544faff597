// Lines the recogniser read twice. A line of large type read again over the ink beside it can
// take in a neighbouring piece of its row that the layout split off with a gap too wide to join
// and that is read as a line of its own; both readings then hold the same text, and the text
// layer would say it twice.
//
// Coordinates: image pixels. Threading: any thread (pure function). Errors: nothing throws.
#pragma once

#include "engine/ocr/text_recognizer.h"

#include <vector>

namespace quor::ocr {

// A line as read, with the recogniser's confidence in it (0..100).
struct LineReading {
    RecognisedLine line;
    float confidence = 0;
};

// The readings with every line read twice kept once: of two readings whose boxes share at
// least half of the smaller box, the one with more characters stays (the more confident when
// they hold as many), in the place of the first. Other readings keep their order.
std::vector<LineReading> withoutRepeats(std::vector<LineReading> readings);

}  // namespace quor::ocr
