#include "drivers/login/password_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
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

// Why an opened file is not one to take a password from; empty when it is.
std::string refusal(const struct stat& info)
{
    if (!S_ISREG(info.st_mode))
        return "it is not a plain file";
    if (info.st_uid != ::geteuid())
        return "it belongs to another user";
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "its mode is %04o; it must be 0600 or stricter",
            unsigned(info.st_mode & 07777));
        return text;
    }
    return {};
}

}  // namespace

std::optional<std::string> readPasswordFile(const std::string& path, std::string* problem)
{
    auto refuse = [&](std::string why) -> std::optional<std::string> {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    };
    const auto resolved = pathInConfigFolder(path);
    if (!resolved)
        return refuse("it is not inside the configuration folder " + configFolder());
    const int fd = ::open(resolved->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return refuse(
            errno == ELOOP ? "it is a symbolic link (links are not followed)" : std::strerror(errno));
    struct stat info { };
    std::string why = ::fstat(fd, &info) == 0 ? refusal(info) : std::strerror(errno);
    std::string text;
    while (why.empty() && text.size() < kMaxRead) {
        char chunk[512];
        const ssize_t n = ::read(fd, chunk, std::min(sizeof chunk, kMaxRead - text.size()));
        if (n < 0)
            why = std::strerror(errno);
        if (n <= 0)
            break;
        text.append(chunk, std::size_t(n));
        explicit_bzero(chunk, sizeof chunk);
    }
    ::close(fd);
    const std::size_t end = text.find_first_of("\r\n");
    std::string password = text.substr(0, end);
    explicit_bzero(text.data(), text.size());
    if (!why.empty()) {
        explicit_bzero(password.data(), password.size());
        return refuse(why);
    }
    return password;
}

}  // namespace mirabo::login
