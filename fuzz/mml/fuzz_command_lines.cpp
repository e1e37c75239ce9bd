// Command files are whatever a user hands to a transmission: any lines must
// split into commands without harm, read through the file reader as through
// the rules, and no line the reader gives is longer than 255 characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "mml/command_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string file = "/tmp/fuzz_command_lines." + std::to_string(getpid());
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return 0;
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    mirabo::mml::FileSource source(file, int(size % 4));
    std::string line;
    while (source.readLine(line)) {
        if (line.size() > 255)
            std::abort();
        mirabo::mml::continuesCommand(line);
        mirabo::mml::skippedLine(line, true);
        mirabo::mml::skippedLine(line, false);
        mirabo::mml::startsWith(line, '@');
    }
    source.atEnd();
    return 0;
}
