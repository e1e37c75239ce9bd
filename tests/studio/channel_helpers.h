#pragma once

// What the channel tests share: a wait that keeps the channel's messages
// flowing, and a channel file for mml-sim on loopback.

#include <cstdint>
#include <functional>
#include <string>

namespace mirabo::studio::test {

// Dispatches the channel's messages until the condition holds or the time
// is up; the condition's last value.
bool waitFor(const std::function<bool()>& condition, int ms = 10000);

// Writes FILE for telnet.prt to 127.0.0.1:PORT with itumml.trg (made with
// mirabo-chn, as a user would); returns FILE.
std::string writeChannelFile(const std::string& file, uint16_t port);

}  // namespace mirabo::studio::test
