#pragma once

// mml-send's command line.

#include <optional>
#include <string>
#include <vector>

namespace mirabo::mmlsend {

struct Options {
    std::string channelFile;
    long timeoutMs = 30000;  // for the connect and for each command's answer
    long lingerMs = 0;       // after the last answer, wait for printouts the exchange sends unasked
    std::vector<std::string> commands;  // empty: read them from standard input
    bool help = false;
};

// The options, or nullopt with `error` saying what is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;

}  // namespace mirabo::mmlsend
