// nc.cnf lies beside the library, where an installer or an administrator
// writes it: any text must parse without harm, into at most 256 servers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "norvel/directory_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const mirabo::norvel::DirectoryConfig config = mirabo::norvel::parseServerFile(text);
    if (config.servers.size() > 256)
        std::abort();
    return 0;
}
