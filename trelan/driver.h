#pragma once

// Loading a channel's protocol driver from beside libtrelan.

#include "trelan/channel_state.h"

namespace mirabo::trelan {

// Reads the channel's protocol selection, loads the driver file, binds its
// entry points and asks it for the selected protocol. On failure records the
// class-1 code and leaves the state without a driver.
bool loadDriver(ChannelState& state);
// Forgets the entry points and unloads the driver file.
void unloadDriver(ChannelState& state);

}  // namespace mirabo::trelan
