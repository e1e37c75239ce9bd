#pragma once

#include <sys/types.h>

#include "platform/export.h"

namespace mirabo::platform {

// True when a process with this id is alive (or a zombie), including
// processes of other users that we may not signal. False for ids <= 0.
MIRABO_PLATFORM_API bool processExists(pid_t pid);

}  // namespace mirabo::platform
