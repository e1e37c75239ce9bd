#pragma once

// Opening a file by a name the program did not create itself (a channel
// file, a configuration file, a command file a user chose): a FIFO or a
// device named like one would block the open or the reads forever, so only
// a regular file is opened.

#include <string>

#include "platform/export.h"

namespace mirabo::platform {

// A read-only descriptor (close-on-exec, blocking reads) of the regular file
// `path`, or -1 with errno set (EINVAL for anything but a regular file).
MIRABO_PLATFORM_API int openRegularFile(const std::string& path);

}  // namespace mirabo::platform
