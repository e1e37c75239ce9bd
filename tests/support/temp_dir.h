#pragma once

#include <filesystem>
#include <string>

namespace mirabo::test {

// A fresh directory under the system's temporary folder, removed with its
// contents when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Reads a whole file as bytes; an empty string when it cannot be read.
std::string readFile(const std::string& name);
// Writes bytes to a file, replacing it; false when it cannot be written.
bool writeFile(const std::string& name, const std::string& bytes);
// Points the program's configuration, data and cache folders into `home` and gives
// it private names for shared memory, so that tests never touch the user's
// own settings and can run side by side. Every test main calls it first.
void usePrivateFolders(const TempDir& home);
// A path in the test program's own configuration folder (made when missing),
// the only place the log-on engine takes a password file from.
std::string configFile(const std::string& name);
// Turns "43 48 4e 00 ..." (white space between bytes optional) into bytes.
std::string fromHex(const std::string& hex);

}  // namespace mirabo::test
