/*
 * Lets tests wait on a condition while the MML link's messages keep being dispatched.
 */
#include "tests/studio/channel_helpers.h"

#include "studio/channel/mml_link.h"

namespace mirabo::studio::test {

bool waitFor(const std::function<bool()>& condition, int ms)
{
    mirabo::studio::MmlLink::pumpMessages(ms, condition);
    // Evaluated again after pumping, so the condition's final value is returned even on a timeout.
    return condition();
}

}  // namespace mirabo::studio::test
