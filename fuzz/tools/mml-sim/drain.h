#pragma once

#include <cstddef>

#include "tools/mml-sim/session.h"

// Takes what the exchange says, up to a bound so that a generated printout
// of gigabytes does not stall the run; pauses are skipped.
inline std::size_t drainBounded(mirabo::mmlsim::Session& session, std::size_t bound)
{
    std::size_t total = 0;
    while (total < bound) {
        const mirabo::mmlsim::Session::Output o = session.next(4096);
        if (o.kind == mirabo::mmlsim::Session::Output::Idle
            || o.kind == mirabo::mmlsim::Session::Output::Close)
            break;
        total += o.data.size();
    }
    return total;
}
