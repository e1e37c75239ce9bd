#pragma once

// The sequences the mirabo-run benchmarks run: start, `count` command objects
// in a chain, stop.

#include <QString>
#include <functional>
#include <string>

namespace mirabo::bench {

// The .SEQ file's bytes, as the sequence writer makes them; object i (from
// 1) sends command(i).
std::string chainOfCommands(int count, const std::function<QString(int)>& command);
// Sending PING:N=1; ... PING:N=count;.
std::string chainOfCommands(int count);

}  // namespace mirabo::bench
