#include "io/batch_export.h"

#include "io/paper_error.h"

#include <QStringList>

#include <cstdint>
#include <limits>
#include <optional>
#include <set>

namespace quor {

namespace {

// A trimmed piece read as a decimal integer with an optional leading "+"; nullopt for an
// empty piece, any other character, or a value beyond 64 bits.
std::optional<std::int64_t> readNumber(const QString& piece)
{
    const QString text = piece.trimmed();
    qsizetype start = 0;
    if (text.startsWith(QLatin1Char('+'))) {
        start = 1;
    }
    if (start >= text.size()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (qsizetype k = start; k < text.size(); ++k) {
        const char16_t c = text.at(k).unicode();
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        const int digit = c - u'0';
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 + digit;
    }
    return value;
}

[[noreturn]] void invalidPageList()
{
    throw PaperError(localized("请输入有效页码，例如 1-3, 5。"));
}

}  // namespace

std::vector<int> BatchExport::parse(const QString& text, int count)
{
    QString normalised = text;
    normalised.replace(QChar(0xFF0C), QLatin1Char(','));
    std::set<int> pages;
    for (const QString& item : normalised.split(QLatin1Char(','))) {
        const QStringList pieces = item.split(QLatin1Char('-'));
        if (pieces.size() > 2) {
            invalidPageList();
        }
        const auto lo = readNumber(pieces.first());
        const auto hi = readNumber(pieces.last());
        if (!lo || !hi || *lo < 1 || *hi < *lo || *hi > count) {
            invalidPageList();
        }
        for (std::int64_t page = *lo; page <= *hi; ++page) {
            pages.insert(static_cast<int>(page - 1));
        }
    }
    return {pages.begin(), pages.end()};
}

}  // namespace quor
