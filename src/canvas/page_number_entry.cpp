/*
 * Sizes the page number box by digit count and parses typed page numbers strictly, without
 * trimming spaces.
 */
#include "canvas/page_number_entry.h"

#include <algorithm>

namespace quor {

double pagerBoxWidth(qint64 count)
{
    int digits = 1;
    // Dividing before negating keeps the smallest qint64 from overflowing; 120 passes through 12
    // and 1, so it counts 3 digits.
    for (qint64 n = count < 0 ? -(count / 10) : count / 10; n > 0; n /= 10)
        ++digits;
    return std::max(9.0 * digits + 8, 25.0);
}

std::optional<int> pageIndexForEntry(const QString& input, int count)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < input.size() && (input[i] == u'+' || input[i] == u'-')) {
        negative = input[i] == u'-';
        ++i;
    }
    // Empty input or a lone sign has no digits to read.
    if (i == input.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < input.size(); ++i) {
        const char16_t c = input[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Anything past the page count is refused anyway; stop before it could overflow.
        value = std::min<qint64>(value * 10 + (c - u'0'), qint64(1) << 40);
    }
    // A minus sign parses but is refused here, while "+5" yields index 4.
    if (negative || value < 1 || value > count)
        return std::nullopt;
    return int(value - 1);
}

}  // namespace quor
