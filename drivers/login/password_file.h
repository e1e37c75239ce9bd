#pragma once

#include <optional>
#include <string>

namespace mirabo::login {

// The first line of a password file that belongs to the calling user and
// that no one else may read or write; nullopt for any other file.
std::optional<std::string> readPasswordFile(const std::string& path);

}  // namespace mirabo::login
