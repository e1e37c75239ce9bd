#pragma once

// The channel selection dialog that NCSelectChannel runs.

#include <cstdint>

#include "norvel/channel.h"

namespace mirabo::norvel {

// False in a process that runs a non-GUI Qt application, where no window
// can be shown; otherwise a QApplication exists (made now if there was
// none).
bool selectionDialogAvailable();

// Shows the dialog modally over `parent` (a QWidget, or none). True when
// the user confirmed: the channel's property list and file name are filled
// and the channel file is written. False when cancelled or when no dialog
// can be shown.
// "Properties" shows the property sheet of the channel `handle` names.
bool runSelectionDialog(NCCHANNEL handle, Channel& channel, void* parent, uint32_t flags, const char* title);

}  // namespace mirabo::norvel
