#pragma once

#include <functional>

namespace mirabo::studio {

// Runs a nested event loop until the condition holds or the stop flag is
// set, so timers, facade answers and the Stop and Pause buttons act while
// the runner waits.
void waitUntil(const std::function<bool()>& done, const bool& stop);

// Processes events for about the given time.
void processEventsFor(int milliseconds);

}  // namespace mirabo::studio
