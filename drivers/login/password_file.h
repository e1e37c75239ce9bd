#pragma once

#include <optional>
#include <string>

namespace mirabo::login {

// The first line of a password file that lies inside the user's own
// configuration folder, is a regular file, belongs to the calling user and
// that no one else may read or write; nullopt for any other file. Channel
// files come from shared folders and directory servers, so the file a
// channel names must not be able to point at another secret of the user's
// (their environment, their other credentials) that would then be sent to
// whichever host the same channel names. When the file is refused and
// `problem` is given, it receives why, in words for the file's owner.
std::optional<std::string> readPasswordFile(const std::string& path, std::string* problem = nullptr);

}  // namespace mirabo::login
