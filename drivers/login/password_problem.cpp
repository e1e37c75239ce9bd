/*
 * Reports the first reason a password file would be turned away, judged from lstat alone without
 * opening it, in the same words readPasswordFile uses. The checks run in a fixed order, so a link
 * is named as a link before its type, owner or mode are looked at.
 */
#include "drivers/login/password_problem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace mirabo::login {

std::optional<std::string> passwordFileProblem(const std::string& path)
{
    struct stat info { };
    if (::lstat(path.c_str(), &info) != 0)
        return std::string(std::strerror(errno));
    if (S_ISLNK(info.st_mode))
        return std::string("it is a symbolic link (links are not followed)");
    if (!S_ISREG(info.st_mode))
        return std::string("it is not a plain file");
    if (info.st_uid != ::geteuid())
        return std::string("it belongs to another user");
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "its mode is %04o; it must be 0600 or stricter",
            unsigned(info.st_mode & 07777));
        return std::string(text);
    }
    // Only a size above 4096 is refused; a file of exactly 4096 bytes passes.
    if (info.st_size > 4096)
        return std::string("it is longer than 4096 bytes");
    return std::nullopt;
}

}  // namespace mirabo::login
