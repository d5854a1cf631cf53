#include "programs/startup_items_notifier.h"

#include <algorithm>

namespace brenvik {

using Items = std::vector<StartupItem>;

StartupItemsNotifier::StartupItemsNotifier(SystemQueryService& service)
    : ReloadingHolder([&service] { return loadStartupItems(service); })
    , m_service(service)
{
}

QCoro::Task<void> StartupItemsNotifier::toggle(StartupItem item)
{
    const Items* current = state().valueOrNull();
    if (current == nullptr) {
        co_return;
    }
    const bool enabled = !item.enabled;
    Items switched = *current;
    if (const auto found = std::find(switched.begin(), switched.end(), item); found != switched.end()) {
        found->enabled = enabled;
    }
    setState(AsyncValue<Items>::data(std::move(switched)));

    const std::shared_ptr<bool> alive = aliveFlag();
    bool ok = false;
    try {
        ok = co_await setStartupItemEnabled(m_service, item, enabled);
    } catch (...) {
        ok = false;
    }
    if (*alive && !ok) {
        co_await rescan();
    }
}

} // namespace brenvik
