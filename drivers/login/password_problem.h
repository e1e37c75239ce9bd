#pragma once

#include <optional>
#include <string>

namespace mirabo::login {

// Why a password file is not used, in words for its owner: missing, a link,
// not a plain file, someone else's, readable or writable by others, too
// long. nullopt when nothing of that is wrong.
std::optional<std::string> passwordFileProblem(const std::string& path);

}  // namespace mirabo::login
