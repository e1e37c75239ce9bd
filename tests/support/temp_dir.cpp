/*
 * Manages a temporary directory's life, reads and writes whole files as bytes, decodes hex
 * fixtures, and points the environment's configuration, data, cache and shared-memory names into a
 * TempDir.
 */
#include "tests/support/temp_dir.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace mirabo::test {

TempDir::TempDir()
{
    // mkdtemp fills in the XXXXXX in place and creates the directory. data() is writable since
    // C++17.
    std::string pattern = (std::filesystem::temp_directory_path() / "mirabo-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary directory");
    path_ = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::string readFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    // Binary mode avoids newline translation; a file that cannot be opened yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeFile(const std::string& name, const std::string& bytes)
{
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The flush result also reports a failure to open the file.
    return static_cast<bool>(out.flush());
}

std::string fromHex(const std::string& hex)
{
    std::string out;
    int high = -1;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c)))
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw std::invalid_argument("not a hex digit in fixture");
        int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (high < 0) {
            high = v;
        } else {
            // The first digit is the high nibble: "4e" gives 4 << 4 | 14 = 78. White space is
            // skipped anywhere, even between the two digits of one byte.
            out.push_back(static_cast<char>(high << 4 | v));
            high = -1;
        }
    }
    if (high >= 0)
        throw std::invalid_argument("odd number of hex digits in fixture");
    return out;
}

void usePrivateFolders(const TempDir& home)
{
    const std::string config = home.file("config");
    const std::string data = home.file("data");
    const std::string cache = home.file("cache");
    setenv("MIRABO_CONFIG_DIR", config.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    const std::string shm = "mirabo-test-" + std::to_string(getpid()) + "-";
    // Overwrite flag 0 keeps a prefix already set in the environment. The pid keeps programs
    // running side by side apart.
    setenv("MIRABO_SHM_PREFIX", shm.c_str(), 0);
}

std::string configFile(const std::string& name)
{
    // Expects MIRABO_CONFIG_DIR to be set, as usePrivateFolders does.
    const std::filesystem::path folder = std::getenv("MIRABO_CONFIG_DIR");
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

}  // namespace mirabo::test
