// Text recognition is not built in yet: the hook reports that it is unavailable, so that a
// copy asked to carry recognised text is not made.
#include "engine/detail/ocr_hook.h"

namespace quor::detail {

bool addRecognisedTextLayers(fz_context*, pdf_document*)
{
    return false;
}

}  // namespace quor::detail
