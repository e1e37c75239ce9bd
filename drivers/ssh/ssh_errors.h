#pragma once

// ssh.prt's own error codes (PROTOCOLError): each way an open can fail has
// its own, so that a caller tells them apart without reading the text.

#include <cstdint>

namespace mirabo::ssh {

enum Code : uint32_t {
    kNotOpen = 1,
    kSettings = 2,
    kLookup = 3,
    kConnect = 4,
    kWrite = 5,
    kRead = 6,
    kClosedByPeer = 7,
    kHandshake = 8,
    kHostKeyUnknown = 9,
    kHostKeyChanged = 10,
    kHostKeyCheck = 11,
    kKeyRefused = 12,
    kPasswordRefused = 13,
    kNoCredentials = 14,
    kClosedDuringAuth = 15,
    kIdentityFile = 16,
    kPasswordFile = 17,
    kTerminal = 18,
    kUnreachable = 19,
};

}  // namespace mirabo::ssh
