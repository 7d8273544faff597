// Internal to the engine: the MuPDF context of the calling thread.
//
// One base context is made on first use, with lock callbacks (a std::mutex per MuPDF lock)
// and the system font hooks installed; every thread works in its own clone of it, made on the
// thread's first call and dropped when the thread ends. Clones share the resource store, the
// font context and the allocator, so documents made on one thread may be dropped from
// another. JavaScript is never enabled on any document.
// Threading: any thread; the returned context must only be used on the calling thread.
// Errors: nothing throws (a context that cannot be made is a fatal start-up condition).
#pragma once

#include "engine/detail/mupdf.h"

namespace quor::detail {

fz_context* context();

}  // namespace quor::detail
