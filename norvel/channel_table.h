#pragma once

// The live channels of the process behind their identifiers, and the
// local-data indices handed out to client modules.

#include <memory>

#include "norvel/channel.h"

namespace mirabo::norvel {

// A new empty channel with a zero slot for every index handed out so far.
NCCHANNEL createChannel();
// The live channel, or nullptr. The record lives while the caller holds it,
// even when another thread deselects the channel meanwhile.
std::shared_ptr<Channel> findChannel(NCCHANNEL handle);
// Takes the channel out of the live list, then leaves the shared table if
// it is entered there; the record goes with its last holder.
void destroyChannel(NCCHANNEL handle);

// The next index (1 first); every live channel grows a zero slot for it.
uint32_t allocateIndex();
bool indexAllocated(uint32_t index);

// The slot of a local-data index handed out, read or replaced under the
// table's lock (an allocation may grow the slots meanwhile); nothing when the
// channel is not live or the index was never handed out.
std::optional<uintptr_t> readSlot(NCCHANNEL handle, uint32_t index);
std::optional<uintptr_t> exchangeSlot(NCCHANNEL handle, uint32_t index, uintptr_t value);

}  // namespace mirabo::norvel
