#include "drivers/login/password_file.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirabo::login {

namespace {

// A password is one short line: whatever a file claims as its size, no more
// than this is ever read.
constexpr std::size_t kMaxRead = 4096;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The folder the settings live in (as the settings find it): the only place
// a password file may be.
std::string configFolder()
{
    if (std::string own = environment("MIRABO_CONFIG_DIR"); !own.empty())
        return own;
    if (std::string xdg = environment("XDG_CONFIG_HOME"); !xdg.empty())
        return xdg + "/mirabo";
    const std::string home = environment("HOME");
    return home.empty() ? std::string() : home + "/.config/mirabo";
}

std::optional<std::string> realPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if (path.empty() || !::realpath(path.c_str(), resolved))
        return std::nullopt;
    return std::string(resolved);
}

// The file's path with its folder resolved, when that folder is the
// configuration folder or lies inside it. The name itself is not resolved:
// a link is opened as a link, and so refused.
std::optional<std::string> pathInConfigFolder(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto folder = realPath(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
    const auto config = realPath(configFolder());
    if (!folder || !config || name.empty() || name == "." || name == "..")
        return std::nullopt;
    const bool inside = *folder == *config
        || (folder->size() > config->size() && folder->compare(0, config->size(), *config) == 0
            && (*folder)[config->size()] == '/');
    if (!inside)
        return std::nullopt;
    return *folder + "/" + name;
}

}  // namespace

std::optional<std::string> readPasswordFile(const std::string& path)
{
    const auto resolved = pathInConfigFolder(path);
    if (!resolved)
        return std::nullopt;
    const int fd = ::open(resolved->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat info { };
    std::string text;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
    while (ok && text.size() < kMaxRead) {
        char chunk[512];
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, kMaxRead - text.size()));
        if (n < 0)
            ok = false;
        if (n <= 0)
            break;
        text.append(chunk, std::size_t(n));
        explicit_bzero(chunk, sizeof chunk);
    }
    ::close(fd);
    const std::size_t end = text.find_first_of("\r\n");
    std::string password = text.substr(0, end);
    explicit_bzero(text.data(), text.size());
    if (!ok)
        return std::nullopt;
    return password;
}

}  // namespace mirabo::login
