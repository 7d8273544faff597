/*
 * Each reading is checked against the lines kept so far: it joins them at the end, or competes for
 * the place of the first one it overlaps enough.
 */
#include "engine/ocr/line_repeats.h"

#include <algorithm>
#include <utility>

namespace quor::ocr {

namespace {

// Two lines whose boxes share at least this part of the smaller box are one line read twice.
constexpr double kRepeatShare = 0.5;

qsizetype characters(const RecognisedLine& line)
{
    qsizetype count = 0;
    for (const RecognisedWord& word : line.words) {
        count += word.text.size();
    }
    return count;
}

}  // namespace

std::vector<LineReading> withoutRepeats(std::vector<LineReading> readings)
{
    const auto area = [](const QRectF& box) { return box.width() * box.height(); };
    std::vector<LineReading> kept;
    for (LineReading& reading : readings) {
        bool repeat = false;
        for (LineReading& other : kept) {
            const QRectF shared = other.line.box.intersected(reading.line.box);
            const double smaller = std::min(area(other.line.box), area(reading.line.box));
            // A box without area makes the threshold 0, which no area is below, hence the separate
            // empty test. For boxes of 100 and 40 square pixels, 20 shared suffice.
            if (shared.isEmpty() || area(shared) < kRepeatShare * smaller) {
                continue;
            }
            const qsizetype mine = characters(reading.line);
            const qsizetype theirs = characters(other.line);
            if (mine > theirs || (mine == theirs && reading.confidence > other.confidence)) {
                // On a full tie the earlier reading stays. The moved-from reading is not used
                // again, since repeat keeps it from being pushed.
                other = std::move(reading);
            }
            repeat = true;
            break;
        }
        if (!repeat) {
            kept.push_back(std::move(reading));
        }
    }
    return kept;
}

}  // namespace quor::ocr
