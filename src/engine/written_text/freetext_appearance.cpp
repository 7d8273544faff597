// Placeholder until the program's own free-text appearance writer lands: reports failure so
// that the caller falls back to the engine's built-in appearance.
#include "engine/detail/freetext_appearance.h"

namespace quor::detail {

bool writeFreeTextAppearance(fz_context*, pdf_annot*, const FreeTextStyle&)
{
    return false;
}

}  // namespace quor::detail
