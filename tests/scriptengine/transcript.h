// Runs a debugger transcript (break / run / step / expect / watch) against
// an engine and reports the first line that does not hold.
#pragma once

#include "scriptengine/include/mirabo_script.h"

#include <string>
#include <vector>

namespace mirabo::script::testing {

class Transcript {
public:
    Transcript(Engine& engine, std::string& output, const std::string& text);
    // Empty on success, otherwise what went wrong and on which line.
    std::string run();

private:
    enum class State { Idle, Running, Paused, Finished, Failed };
    DebugAction onStop(int line);
    // Handles one command that does not resume the script; false on failure.
    bool handle(const std::string& cmd);
    bool isResume(const std::string& cmd) const;
    void startRun();

    Engine& engine_;
    std::string& output_;
    std::vector<std::string> lines_;
    std::size_t pos_ = 0;
    std::size_t outputMark_ = 0;
    State state_ = State::Idle;
    int pausedLine_ = 0;
    std::string error_;
    std::string failure_;
};

}  // namespace mirabo::script::testing
