#pragma once

// The channel file a test hands a program (or opens itself) to reach a server
// on loopback, mml-sim mostly: made with mirabo-chn, as a user makes one.

#include <cstdint>
#include <string>

namespace mirabo::test {

// Writes `file` for a channel that reaches 127.0.0.1:port through telnet.prt,
// with the target driver `target` (FILE:VARIANT; none when empty) and, when
// given, itumml.trg's settings lines. Its ID string is "FILE;;127.0.0.1;PORT"
// and its name the file's stem. Returns `file`; throws std::runtime_error
// with mirabo-chn's output when it fails.
std::string writeLoopbackChannelFile(const std::string& file, uint16_t port,
    const std::string& target = "itumml.trg:0", const std::string& targetSettings = "");

}  // namespace mirabo::test
