// ReviewPage: the summary of one page that received annotations in this session, as the
// review export lists it. A value; its identity is the page wrapper's id.
#pragma once

#include <QUuid>

namespace quor {

struct ReviewPage {
    QUuid id;          // the DocumentPage id
    int index = 0;     // zero-based page index
    int added = 0;     // marks added in this session
    int existing = 0;  // the page's other marks
    int notes = 0;     // marks of type "Text", added or not
    int ink = 0;       // marks of type "Ink", added or not

    bool operator==(const ReviewPage&) const = default;
};

}  // namespace quor
