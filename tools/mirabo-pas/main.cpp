// mirabo-pas FILE.pas: compiles and runs one script with write/writeln on
// standard output and readln on standard input. Errors go to standard
// output after what the script wrote, in the engine's own format, so a
// transcript holds both; the exit status tells them apart.
#include "scriptengine/include/mirabo_script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

namespace {

const char* const usage
    = "usage: mirabo-pas FILE.pas\n"
      "Compiles and runs the script FILE.pas: write/writeln go to standard output,\n"
      "readln reads standard input. Exit status: 0 the script ran, 1 a syntax or\n"
      "run-time error (printed after the output), 2 usage or a file that cannot be read.\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fputs(usage, stderr);
        return 2;
    }
    // A directory opens as a stream that reads nothing: it would run as an
    // empty script without a word.
    std::error_code error;
    if (std::filesystem::is_directory(argv[1], error)) {
        std::fprintf(stderr, "mirabo-pas: %s: is a directory\n", argv[1]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "mirabo-pas: %s: cannot open: %s\n", argv[1], std::strerror(errno));
        return 2;
    }
    std::stringstream text;
    text << file.rdbuf();

    mirabo::script::Engine engine;
    engine.setOutput([](std::string_view s) { std::fwrite(s.data(), 1, s.size(), stdout); });
    engine.setInput([](std::string& line) {
        std::fflush(stdout);
        if (!std::getline(std::cin, line))
            return false;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return true;
    });
    engine.setSource(text.str());
    try {
        engine.compile();
    } catch (const mirabo::script::Error& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
    try {
        engine.execute();
    } catch (const mirabo::script::Error& e) {
        std::printf("%s\n", e.what());
        return 1;
    }
    return 0;
}
