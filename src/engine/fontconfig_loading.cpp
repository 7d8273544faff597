#include "engine/fontconfig_loading.h"

#include "engine/detail/fontconfig_ready.h"
#include "engine/written_text/font_face.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <mutex>
#include <thread>
#include <utility>

namespace quor {

namespace {

struct Loading {
    std::mutex mutex;
    std::thread thread;
    std::shared_future<void> configured;  // valid once a loading began; ready once FcInit ran
};

// Never destroyed: a program ending by exit() while a loading runs must not meet the
// destructor of a thread still joinable (that would terminate it).
Loading& loading()
{
    static auto* instance = new Loading();
    return *instance;
}

}  // namespace

FontconfigLoading::FontconfigLoading(QStringList fonts)
{
    Loading& l = loading();
    std::lock_guard lock(l.mutex);
    if (l.configured.valid())
        return;  // loaded (or loading) already
    std::promise<void> configured;
    l.configured = configured.get_future().share();
    l.thread = std::thread([configured = std::move(configured), fonts = std::move(fonts)]() mutable {
        FcInit();
        configured.set_value();
        for (const QString& font : fonts)
            detail::resolveFont(font);
    });
}

FontconfigLoading::~FontconfigLoading()
{
    Loading& l = loading();
    std::thread thread;
    {
        std::lock_guard lock(l.mutex);
        thread = std::move(l.thread);
    }
    // Joined without the lock: the thread's own lookups ask for it.
    if (thread.joinable())
        thread.join();
}

namespace detail {

bool fontconfigReady()
{
    std::shared_future<void> configured;
    {
        Loading& l = loading();
        std::lock_guard lock(l.mutex);
        configured = l.configured;
    }
    if (configured.valid())
        configured.wait();
    return FcInit() != FcFalse;
}

}  // namespace detail

}  // namespace quor
