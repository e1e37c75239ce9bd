/*
 * Keeps every registered page provider in one process-wide list guarded by a mutex.
 * registerProvider appends under the lock. providersInCallOrder copies the list under the lock,
 * then sorts the copy outside it with a stable sort on the order number, so ties keep registration
 * order.
 */
#include "norvel/page_registry.h"

#include <algorithm>
#include <mutex>

namespace mirabo::norvel {

namespace {

struct Provider {
    uint32_t order;
    NCPAGEPROVIDER procedure;
};

struct Registry {
    std::mutex lock;
    std::vector<Provider> providers;
};

Registry& registry()
{
    static Registry r;
    return r;
}

}  // namespace

bool registerProvider(uint32_t order, NCPAGEPROVIDER provider)
{
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    if (!provider || r.providers.size() >= kMaxProviders)
        return false;
    // A zero order is stored as kMaxProviders, so it sorts after orders 1 to 31 and ties with an
    // explicit 32 in registration order.
    r.providers.push_back({order == 0 ? kMaxProviders : order, provider});
    return true;
}

std::vector<NCPAGEPROVIDER> providersInCallOrder()
{
    Registry& r = registry();
    std::vector<Provider> sorted;
    {
        std::lock_guard guard(r.lock);
        sorted = r.providers;
    }
    std::stable_sort(
        sorted.begin(), sorted.end(), [](const Provider& a, const Provider& b) { return a.order < b.order; });
    std::vector<NCPAGEPROVIDER> out;
    for (const Provider& p : sorted)
        out.push_back(p.procedure);
    return out;
}

}  // namespace mirabo::norvel
