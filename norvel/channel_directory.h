#pragma once

// The channel directory: the one directory that holds the channel files,
// "default.chn" and the users' desktop files. Its path is kept in the
// machine-wide settings, key "Software\Arkenor\Corvane Tools\ChnFiles"
// (unnamed value); without it the first lookup chooses one and stores it:
//   1. "ChnFiles" in the module's own directory, if it exists, is writable
//      and no one but its owner (this user or root) and group may write it;
//   2. $XDG_DATA_HOME/mirabo/ChnFiles (~/.local/share/mirabo/ChnFiles);
//   3. "ChnFiles" in $TMPDIR, if $TMPDIR is a directory of this user that
//      no one else may write to (the shared /tmp never is).
// A stored path is checked at every lookup: a directory of another user or
// one anyone may write to, or a path longer than 256 characters, is refused
// (never cut).

#include <optional>
#include <string>

namespace mirabo::norvel {

constexpr const char* kChnFilesKey = "Software\\Arkenor\\Corvane Tools\\ChnFiles";
constexpr const char* kUserTagKey = "SOFTWARE\\Arkenor\\Corvane Tools\\UserTag";

// The path, or nothing when no directory can be found or made or the stored
// one is refused; then `refusal` says why.
std::optional<std::string> channelDirectory(
    const std::string& moduleDirectory, std::string* refusal = nullptr);

// The path of a user's desktop file for a base name ("TreeD", "ListD") in
// the channel directory: base name, user tag, ".cnf". The per-user key
// "SOFTWARE\Arkenor\Corvane Tools\UserTag" holds the tag; without it the
// smallest number N whose file does not exist yet becomes the tag and is
// stored.
std::string desktopFileName(const std::string& channelDirectory, const std::string& baseName);

}  // namespace mirabo::norvel
