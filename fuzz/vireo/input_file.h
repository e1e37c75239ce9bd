#pragma once

// The fuzzer's input as a file, since the readers take file names.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline std::string inputFile(const char* what, const uint8_t* data, size_t size)
{
    static const std::string name = "/tmp/" + std::string(what) + "." + std::to_string(getpid());
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0)
        std::abort();
    return name;
}
