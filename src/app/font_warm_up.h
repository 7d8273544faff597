// FontWarmUp: loads the interface font on a thread of its own while the UI thread reads the
// document. The first text a widget measures otherwise pays, on the UI thread, for Qt's font
// database (fontconfig's configuration and font list) and for opening the font files of the
// interface font and its Chinese fallback: about a fifth of the time to the first window.
// Qt's font database is guarded by its own lock, so the UI thread simply finds it ready (or
// waits for the part still loading).
// Threading: made and joined on the UI thread; the destructor waits for the thread.
#pragma once

#include <thread>

namespace quor {

class FontWarmUp {
public:
    FontWarmUp();
    ~FontWarmUp();
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // Waits until the fonts are loaded.
    void finish();

private:
    std::thread thread_;
};

}  // namespace quor
