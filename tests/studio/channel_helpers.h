#pragma once

// What the channel tests share: a wait that keeps the channel's messages
// flowing.

#include <functional>

namespace mirabo::studio::test {

// Dispatches the channel's messages until the condition holds or the time
// is up; the condition's last value.
bool waitFor(const std::function<bool()>& condition, int ms = 10000);

}  // namespace mirabo::studio::test
