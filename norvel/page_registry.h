#pragma once

// Providers of property pages, registered by the modules that add pages to
// a channel's property sheet.

#include <vector>

#include "norvel.h"

namespace mirabo::norvel {

constexpr int kMaxProviders = 32;

// False for a null provider or when 32 are registered; order 0 means 32.
bool registerProvider(uint32_t order, NCPAGEPROVIDER provider);
// The order in which a sheet calls them: by ascending order number, equal
// numbers in registration order.
std::vector<NCPAGEPROVIDER> providersInCallOrder();

}  // namespace mirabo::norvel
