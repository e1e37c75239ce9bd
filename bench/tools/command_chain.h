#pragma once

// The sequence the mirabo-run benchmarks run: start, `count` command objects
// sending PING:N=1; ... PING:N=count;, stop.

#include <string>

namespace mirabo::bench {

// The .SEQ file's bytes, as the sequence writer makes them.
std::string chainOfCommands(int count);

}  // namespace mirabo::bench
