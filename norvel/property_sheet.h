#pragma once

// The channel property sheet: a tree of pages contributed by the registered
// providers, the header naming the current page, and the page notifications
// of OK, Cancel, "Save as default" and Help.

#include <cstdint>
#include <memory>

#include "norvel.h"

namespace mirabo::norvel {

struct Channel;
class PropertySheet;

// The open sheet whose window is `window`, or none.
PropertySheet* sheetOfWindow(void* window);

uint32_t addSheetPage(PropertySheet& sheet, const NCPROPPAGE& record);
uint32_t sheetPageItem(const PropertySheet& sheet, uint32_t pageNumber);
bool deleteSheetPage(PropertySheet& sheet, uint32_t item);
bool focusSheetPage(PropertySheet& sheet, uint32_t item);

// Runs the sheet modally; true when it was closed with OK. `title` replaces
// the sheet's own when not null.
bool runPropertySheet(NCCHANNEL handle, Channel& channel, void* parent, const char* title);

}  // namespace mirabo::norvel
