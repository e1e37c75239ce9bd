#pragma once

#include <string>
#include <vector>

namespace mirabo::chn {

// mirabo-chn edit FILE: the channel property sheet on a channel file. A
// file that cannot be read opens the sheet on default settings (said on
// stderr) and is replaced only when the sheet is closed with OK. 0 after OK,
// 1 after Cancel or when the sheet cannot be shown, 2 on a usage error.
int commandEdit(const std::vector<std::string>& args);

}  // namespace mirabo::chn
