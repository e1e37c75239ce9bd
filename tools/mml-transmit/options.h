#pragma once

// mml-transmit's command line.

#include <optional>
#include <string>
#include <vector>

namespace mirabo::mmltransmit {

enum class OnError { Ask, Stop, Continue };

struct Options {
    std::string channelFile;
    std::string commandFile;
    int fromLine = 1;
    bool singleStep = false;
    std::optional<OnError> onError;  // unset: ask on a terminal, else stop
    long busyRetryMs = 1000;
    bool help = false;
};

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

extern const char* const kUsage;

}  // namespace mirabo::mmltransmit
