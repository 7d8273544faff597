// Reaches the session's private full rebuild of the marks, for tests that compare it with
// the per-page refresh.
#pragma once

#include "model/document_session.h"

namespace quor {

struct DocumentSessionProbe {
    static void rebuildMarks(DocumentSession& session) { session.rebuildMarks(); }
};

}  // namespace quor
