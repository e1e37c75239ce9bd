#pragma once

// What libtrelan keeps for one started channel: the record it shares with
// the protocol driver, the driver's information record and entry points, the
// loaded driver and the log-on in progress.

#include <memory>
#include <string>

#include "platform/module.h"
#include "trelan.h"
#include "trelan_login.h"

namespace mirabo::trelan {

struct ChannelState {
    COMMCHANNEL record{};
    PROTOCOLINFO info{};
    PROTOCOLFUNCTIONS functions{};
    std::unique_ptr<mirabo::platform::Module> driver;
    // The record points at this copy, so COMMFinale cannot pull the text away
    // from a channel still started.
    std::string helpText;
    std::unique_ptr<LOGINDATA> login;

    bool hasDriver() const { return record.driverModule != nullptr; }
};

// The state stored under the module's local-data index, or null for channel
// 0 and channels without one.
ChannelState* findChannel(NCCHANNEL channel);
// Stores (or, with null, removes) the channel's state; gives the one it held.
ChannelState* storeChannel(NCCHANNEL channel, ChannelState* state);

}  // namespace mirabo::trelan
