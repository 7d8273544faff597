#include "engine/fontconfig_loading.h"

#include "engine/detail/fontconfig_ready.h"
#include "engine/detail/recorded_matches.h"
#include "engine/written_text/font_face.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <mutex>
#include <utility>

namespace quor {

namespace {

struct Configuration {
    std::mutex mutex;
    std::shared_future<void> read;  // valid once a reading began; ready once FcInit ran
};

// Never destroyed (a thread may still ask for it while the program ends).
Configuration& configuration()
{
    static auto* instance = new Configuration();
    return *instance;
}

}  // namespace

FontconfigLoading::FontconfigLoading(QStringList fonts)
{
    Configuration& c = configuration();
    std::promise<void> read;
    bool first = false;
    // Names the font match record answers need no configuration (a name it lacks is looked
    // up as without it, reading the configuration then).
    const bool recorded = detail::matchRecordHolds();
    {
        std::lock_guard lock(c.mutex);
        if (!c.read.valid() && !recorded) {
            c.read = read.get_future().share();
            first = true;
        }
    }
    if (!first && fonts.isEmpty())
        return;
    // The fonts' lookups wait for the configuration themselves (fontconfigReady).
    thread_ = std::thread([first, read = std::move(read), fonts = std::move(fonts)]() mutable {
        if (first) {
            FcInit();
            read.set_value();
        }
        for (const QString& font : fonts)
            detail::resolveFont(font);
    });
}

FontconfigLoading::~FontconfigLoading()
{
    if (thread_.joinable())
        thread_.join();
}

void FontconfigLoading::waitForConfiguration()
{
    detail::fontconfigReady();
}

namespace detail {

bool fontconfigReady()
{
    std::shared_future<void> read;
    {
        Configuration& c = configuration();
        std::lock_guard lock(c.mutex);
        read = c.read;
    }
    if (read.valid())
        read.wait();
    return FcInit() != FcFalse;
}

}  // namespace detail

}  // namespace quor
