#pragma once

// The dialogue of a run with its exchange, written as it happens in the
// transcript format of mml-sim (tools/mml-sim/README.md), so that
// `mml-sim --replay` answers a rerun offline.
//
// It is recorded at the client: C records are the texts handed to the
// channel with the carriage return the target driver ends them with, and
// each connect request as the carriage return the driver sends for it; E
// records are the lines the channel assembled, each with CR LF, and the
// incomplete line at a prompt. Notes: "connect CHANNEL" when the channel
// opens (a new connection number), "release request", "close exchange" when
// the far end hangs up, "close client" when the channel closes.

#include <QString>
#include <cstdio>
#include <string>
#include <string_view>

#include "studio/channel/mml_link.h"

namespace mirabo::run {

class Transcript {
public:
    Transcript() = default;
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    // Creates the file and records what passes on the channel from now on;
    // false with the reason when the file cannot be written.
    bool start(const QString& file, mirabo::studio::MmlLink& channel, QString& error);

    void record(mirabo::studio::LinkTraffic kind, std::string_view text);

private:
    void write(char direction, std::string_view bytes);

    std::FILE* file_ = nullptr;
    int connection_ = 0;
    std::string partLine_;  // the part of the current line already written
};

}  // namespace mirabo::run
