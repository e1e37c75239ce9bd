// Reads the input as a selection-dialog desktop, then works its items: the
// area may be damaged in any way and must never be walked past its end.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/vireo/input_file.h"
#include "vireo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in = inputFile("fuzz_desktop", data, size);
    TDeskTop desk("CNF", "---", 256);
    if (desk.Read(in.c_str(), 1) != VIREO_DT_OK)
        return 0;
    char buffer[256];
    for (uint16_t key = 1; key < 8; ++key)
        desk.Get(key, buffer, sizeof buffer);
    desk.Put(2, "replaced", 8);
    desk.Put(3, nullptr, 0);
    desk.Put(100, "appended", 8);
    const std::string out = in + ".out";
    if (desk.Write(out.c_str()) != VIREO_DT_OK)
        std::abort();
    TDeskTop again("CNF", "---", 256);
    if (again.Read(out.c_str(), 1) != VIREO_DT_OK || again.Get(100, buffer, sizeof buffer) != 8
        || again.Get(3, nullptr, 0) != 0)
        std::abort();
    std::remove(out.c_str());
    return 0;
}
