// Reads the input as a channel file; whatever is accepted must write back
// and read again to the same properties.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/vireo/input_file.h"
#include "vireo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in = inputFile("fuzz_proplist", data, size);
    TPropList list("CHN", 256);
    if (!list.Read(in.c_str(), 0))
        return 0;
    const std::string out = in + ".out";
    if (!list.Write(out.c_str(), 0))
        std::abort();
    TPropList again("CHN", 256);
    if (!again.Read(out.c_str(), 0))
        std::abort();
    // Reading reverses the order, so the lists agree as sets of properties.
    for (const TProperty* p = list.First(); p; p = p->next) {
        std::string value(again.Get(p->identifier, p->index, nullptr, 0), '\0');
        again.Get(p->identifier, p->index, value.data(), static_cast<uint32_t>(value.size()));
        // A duplicate in the file hides the later one; only the visible value counts.
        std::string first(list.Get(p->identifier, p->index, nullptr, 0), '\0');
        list.Get(p->identifier, p->index, first.data(), static_cast<uint32_t>(first.size()));
        if (value != first)
            std::abort();
    }
    std::remove(out.c_str());
    return 0;
}
