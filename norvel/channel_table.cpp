/*
 * Keeps the process's live channels in one mutex-guarded map from handle to shared record. It also
 * hands out local-data indices and grows every channel's slot vector in step. Under the lock, each
 * channel's localData size equals nextIndex: createChannel sizes new records to it, and
 * allocateIndex adds a slot to each record before counting up. Slot 0 is never handed out, so an
 * index is valid only from 1 to below that size.
 */
#include "norvel/channel_table.h"

#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "norvel/shared_table.h"

namespace mirabo::norvel {

namespace {

struct Table {
    std::mutex lock;
    // Handles count up and are never handed out twice, so a stale handle
    // can never reach a newer channel.
    NCCHANNEL nextHandle = 1;
    std::map<NCCHANNEL, std::shared_ptr<Channel>> live;
    // The count starts at 1 so that slot 0 is reserved and index 0 means "none".
    uint32_t nextIndex = 1;
};

Table& table()
{
    // This is built on first use. C++ makes that first construction happen only once, even with
    // several threads.
    static Table t;
    return t;
}

}  // namespace

NCCHANNEL createChannel()
{
    auto channel = std::make_shared<Channel>();
    Table& t = table();
    std::lock_guard guard(t.lock);
    // For example, after two allocations nextIndex is 3, so a new channel gets slots 0, 1 and 2,
    // all zero.
    channel->localData.assign(t.nextIndex, 0);
    const NCCHANNEL handle = t.nextHandle++;
    t.live.emplace(handle, std::move(channel));
    return handle;
}

std::shared_ptr<Channel> findChannel(NCCHANNEL handle)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.live.find(handle);
    return it == t.live.end() ? nullptr : it->second;
}

void destroyChannel(NCCHANNEL handle)
{
    Table& t = table();
    std::shared_ptr<Channel> channel;
    {
        std::lock_guard guard(t.lock);
        const auto it = t.live.find(handle);
        if (it == t.live.end())
            return;
        // The record is taken out under the lock, so no new findChannel can reach it. Holders that
        // already have it keep it alive.
        channel = std::move(it->second);
        t.live.erase(it);
    }
    // The shared table's wait may last long: the other channels of the
    // process stay usable meanwhile.
    if (channel->registered)
        deregisterChannel(*channel);
}

uint32_t allocateIndex()
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    for (auto& [handle, channel] : t.live)
        channel->localData.push_back(0);
    return t.nextIndex++;
}

bool indexAllocated(uint32_t index)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    return index >= 1 && index < t.nextIndex;
}

std::optional<uintptr_t> readSlot(NCCHANNEL handle, uint32_t index)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.live.find(handle);
    // Index 0 and any index past the channel's slots fail alike.
    if (it == t.live.end() || index == 0 || index >= it->second->localData.size())
        return std::nullopt;
    return it->second->localData[index];
}

std::optional<uintptr_t> exchangeSlot(NCCHANNEL handle, uint32_t index, uintptr_t value)
{
    Table& t = table();
    std::lock_guard guard(t.lock);
    const auto it = t.live.find(handle);
    if (it == t.live.end() || index == 0 || index >= it->second->localData.size())
        return std::nullopt;
    // The old value comes back, so a setter can return what it replaced.
    return std::exchange(it->second->localData[index], value);
}

}  // namespace mirabo::norvel
