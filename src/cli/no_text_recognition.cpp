// Built into the light program only. Its commands never recognise text (that is export
// --format ocr, in the full program), but the engine's copy writer can: this definition stands
// in for the engine's own at link time, so that the recognition code, which draws page
// pictures with Qt Gui, is not linked into the program. It answers as a build without text
// recognition does: nothing recognised, no bytes.
#include "engine/detail/ocr_hook.h"

namespace quor::detail {

bool addRecognisedTextLayers(fz_context*, pdf_document*, std::stop_token, const std::function<void(int, int)>&)
{
    return false;
}

}  // namespace quor::detail
