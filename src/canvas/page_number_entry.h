// Page number entry of the page controls: the width of the page number box and reading a
// typed page number. Pure functions; never throw.
#pragma once

#include <QString>

#include <optional>

namespace quor {

// The page number box's width: 9 points per decimal digit of count plus 8, at least 25.
double pagerBoxWidth(qint64 count);

// The zero-based page index for a typed page number: an optional sign and one or more ASCII
// digits, nothing else (no spaces), between 1 and count. None for anything else.
std::optional<int> pageIndexForEntry(const QString& input, int count);

}  // namespace quor
