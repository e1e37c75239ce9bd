// mirabo-pas FILE.pas: compiles and runs one script with write/writeln on
// standard output and readln on standard input. Errors go to standard
// output after what the script wrote, in the engine's own format, so a
// transcript holds both; the exit status tells them apart.
#include "scriptengine/include/mirabo_script.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE.pas\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "%s: cannot open %s\n", argv[0], argv[1]);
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
