#include "drivers/login/password_file.h"

#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mirabo::login {

std::optional<std::string> readPasswordFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    struct stat info { };
    std::string text;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0 && info.st_size <= 4096;
    while (ok) {
        char chunk[512];
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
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
