#pragma once

// The automated log-on of a freshly opened port, run by the login engine.

#include "trelan/channel_state.h"

namespace mirabo::trelan {

// When the channel's switch is on, an engine is present and the driver can
// read and write: hands the port to the engine.
void startLogon(ChannelState& state);
// Hands bytes just read to a running log-on.
void feedLogon(ChannelState& state, const void* bytes, int32_t count);
// Ends the log-on and frees its record.
void stopLogon(ChannelState& state);

}  // namespace mirabo::trelan
