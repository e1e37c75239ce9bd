#pragma once

#include <string>
#include <vector>

namespace mirabo::chn {

// mirabo-chn select [--title T]: the selection dialog; prints the chosen
// channel file. 0 when a channel was chosen, 1 when cancelled or when the
// dialog cannot be shown, 2 on a usage error.
int commandSelect(const std::vector<std::string>& args);

}  // namespace mirabo::chn
