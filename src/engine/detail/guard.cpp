#include "engine/detail/guard.h"

#include <cstring>

namespace quor::detail {

// Kept out of line so that no caller's locals share the frame that calls setjmp.
[[gnu::noinline]] bool runInsideTry(fz_context* ctx, RawBody body, void* data, char* message,
                                    size_t size)
{
    int failed = 0;
    fz_try(ctx) { body(data); }
    fz_catch(ctx)
    {
        failed = 1;
        if (size > 0) {
            std::strncpy(message, fz_caught_message(ctx), size - 1);
            message[size - 1] = '\0';
        }
    }
    return !failed;
}

}  // namespace quor::detail
