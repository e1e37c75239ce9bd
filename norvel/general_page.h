#pragma once

// The sheet's own "General" page: the channel's name and owner, which the
// user may edit, and its dates, file and directory names, which are shown.

#include <cstdint>

#include "norvel.h"

namespace mirabo::norvel {

struct Channel;

// Adds the page to the sheet as page 1, first at the top level; its tree
// item, or 0.
uint32_t addGeneralPage(void* sheet, NCCHANNEL handle, const Channel& channel);

}  // namespace mirabo::norvel
