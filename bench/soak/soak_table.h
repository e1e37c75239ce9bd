#pragma once

// The misbehaving exchange both soaks talk to: plain answers, answers with
// bytes no printout should hold, and busy ones.

namespace mirabo::bench {

inline constexpr char kSoakTable[]
    = "command PING*\n  start\n  line PONG\n  executed\n"
      "command NOISE*\n  start\n  line \\x01\\x02\\x7f\\xff\\x80\\x1b[0m NOISE \\x08\\x08\\x00\n"
      "  text \\x1b[2J\n  line\n  executed\n"
      "command BUSY*\n  busy\n";

}  // namespace mirabo::bench
