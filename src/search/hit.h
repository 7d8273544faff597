// Hit: one match of a full-text search, and where the hits of each page lie in the hit list.
//
// A Hit::ID names a match by the page object that holds it (identity of the PDFPage, which
// survives moving the page) and the match's offset in that page's text (UTF-16 units), so an
// ID still names the same match after the page order changed. The ID keeps its page alive.
// Value types; any thread that owns the pages.
#pragma once

#include "engine/pdf_selection.h"

#include <QHashFunctions>
#include <QString>

#include <functional>
#include <memory>

namespace quor {

class PDFPage;

struct Hit {
    struct ID {
        std::shared_ptr<PDFPage> page;  // compared and hashed by identity
        int offset = 0;

        bool operator==(const ID& other) const
        {
            return page.get() == other.page.get() && offset == other.offset;
        }
    };

    ID id;
    int index = 0;        // zero-based page index at the time of the search
    QString snippet;      // the line around the match
    PDFSelection selection;  // the matched text on its page
};

// Where the hits of one page lie in the hit list: [lower, upper).
struct HitRange {
    int lower = 0;
    int upper = 0;
    int count() const { return upper - lower; }
    bool operator==(const HitRange&) const = default;
};

inline size_t qHash(const Hit::ID& id, size_t seed = 0)
{
    return qHashMulti(seed, quintptr(id.page.get()), id.offset);
}

}  // namespace quor

template <>
struct std::hash<quor::Hit::ID> {
    size_t operator()(const quor::Hit::ID& id) const noexcept { return quor::qHash(id); }
};
