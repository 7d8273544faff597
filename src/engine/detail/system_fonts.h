// Internal to the engine: fonts from the system for PDFs that name fonts without embedding
// them. Chinese, Japanese and Korean fonts (by character collection, by a CJK font name, or
// as the fallback for CJK characters) are answered from fontconfig with Noto Sans / Noto
// Serif CJK; every other request is left to MuPDF's built-in substitutes.
// Font files are read once per process and shared (read-only) by every thread's context.
// Threading: the hooks run on any thread. Errors: a font that cannot be found or read is
// reported to MuPDF as missing.
#pragma once

#include "engine/detail/mupdf.h"

namespace quor::detail {

// Installs the hooks on a base context; its clones share them.
void installSystemFonts(fz_context* ctx);

}  // namespace quor::detail
