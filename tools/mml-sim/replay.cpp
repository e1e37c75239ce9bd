#include "tools/mml-sim/replay.h"

#include "tools/mml-sim/table.h"

namespace mirabo::mmlsim {

const RecordedAnswer* Replay::find(std::string_view command, std::size_t& cursor) const
{
    const std::string key = normalizeCommand(command);
    const std::size_t n = answers_.size();
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t i = (cursor + step) % n;
        if (answers_[i].command == key) {
            cursor = i + 1;
            return &answers_[i];
        }
    }
    return nullptr;
}

}  // namespace mirabo::mmlsim
