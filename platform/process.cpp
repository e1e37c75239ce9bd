#include "platform/process.h"

#include <cerrno>
#include <csignal>

namespace mirabo::platform {

bool processExists(pid_t pid)
{
    // 0 and negative ids would name process groups, not a process.
    if (pid <= 0)
        return false;
    return kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace mirabo::platform
