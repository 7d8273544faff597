// Internal to the engine: the boundary between MuPDF's setjmp/longjmp errors and C++.
//
// guarded() runs a body inside fz_try. The body may only call MuPDF and touch objects that
// need no destructor (plain pointers, numbers, references to the caller's objects): a MuPDF
// error leaves the body by longjmp, skipping any destructor. Objects owned by the caller
// (RAII holders declared before the call) are safe: they live outside the jump.
// Errors: guarded() throws EngineFailure with MuPDF's message; attempt() gives false.
#pragma once

#include "engine/detail/mupdf.h"

#include <stdexcept>
#include <type_traits>

namespace quor::detail {

class EngineFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using RawBody = void (*)(void* body);

// Runs body(data) inside fz_try; false when MuPDF threw, with its message in message.
bool runInsideTry(fz_context* ctx, RawBody body, void* data, char* message, size_t size);

template <typename Body>
bool attempt(fz_context* ctx, Body&& body)
{
    using Closure = std::remove_reference_t<Body>;
    static_assert(std::is_trivially_destructible_v<Closure>,
                  "a guarded body may not own objects with destructors");
    char message[2] = {};
    return runInsideTry(
        ctx, [](void* data) { (*static_cast<Closure*>(data))(); },
        const_cast<void*>(static_cast<const void*>(&body)), message, sizeof message);
}

template <typename Body>
void guarded(fz_context* ctx, Body&& body)
{
    using Closure = std::remove_reference_t<Body>;
    static_assert(std::is_trivially_destructible_v<Closure>,
                  "a guarded body may not own objects with destructors");
    char message[256] = {};
    if (!runInsideTry(
            ctx, [](void* data) { (*static_cast<Closure*>(data))(); },
            const_cast<void*>(static_cast<const void*>(&body)), message, sizeof message))
        throw EngineFailure(message);
}

}  // namespace quor::detail
