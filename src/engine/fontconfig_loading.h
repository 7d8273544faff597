// FontconfigLoading: reads fontconfig's configuration and font list on a thread of its own,
// for a program that is about to look up fonts and has other work to do first (reading a
// document, finding its form fields). That reading is most of the first lookup's work (the
// XML configuration files parsed, the font caches mapped); done on the second core, it costs
// processor time but no waiting. The fonts named are then looked up there too, into the
// engine's font cache. Every font lookup of the engine waits for the configuration reading
// under way and then finds what fontconfig would have read itself: results are the same.
// The configuration is read once per program: a later FontconfigLoading only looks up its
// fonts (on a thread of its own, after that reading). A program that uses the font match
// record (engine/font_match_record.h) reads no configuration here while the record holds.
// Threading: made and destroyed on one thread; the destructor waits for its thread.
#pragma once

#include <QStringList>

#include <thread>

namespace quor {

class FontconfigLoading {
public:
    explicit FontconfigLoading(QStringList fonts = {});
    ~FontconfigLoading();
    FontconfigLoading(const FontconfigLoading&) = delete;
    FontconfigLoading& operator=(const FontconfigLoading&) = delete;

    // Waits until a reading of the configuration under way is done (at once when none was
    // started), so that a caller about to use fontconfig through another library does not
    // read the whole configuration a second time meanwhile.
    static void waitForConfiguration();

private:
    std::thread thread_;
};

}  // namespace quor
