// Internal to the engine: fontconfig made ready for a lookup.
// Threading: any thread. Errors: false when fontconfig cannot be set up.
#pragma once

namespace quor::detail {

// Waits until a FontconfigLoading under way (see engine/fontconfig_loading.h) has read the
// configuration, then initialises fontconfig (at once when that loading has done it). Without
// the wait, a lookup on another thread would read the whole configuration a second time.
bool fontconfigReady();

}  // namespace quor::detail
