#pragma once

// Turning a directory entry into a channel, and the template that new
// channels start from.

#include <optional>
#include <string>

#include "norvel/channel.h"
#include "norvel/directory.h"

namespace mirabo::norvel {

// The channel file's name for an entry: the values of the first two
// components of its name (most specific first) run together, then ".chn";
// at most 255 characters. A "/" in a value becomes "_": the name never
// leaves the channel directory.
std::string channelFileName(const DirectoryEntry& entry);

// Fills the channel's properties from the entry: channel ID texts, name,
// times, owner, protocol, target and browser driver records with their
// parameter lists, "dangerous" values and the other attributes. Without a
// given file path the channel file goes into `channelDirectory` and becomes
// the channel's file name. Properties the entry does not give keep their
// values.
void buildFromDirectory(Channel& channel, const DirectoryEntry& entry, const std::string& displayName,
    const std::optional<std::string>& filePath, const std::string& channelDirectory);

// Refills the channel from "default.chn" in the channel directory when it
// exists, keeping the channel's own name and channel ID texts (indices 0-3).
void applyDefaultTemplate(Channel& channel, const std::string& channelDirectory);

}  // namespace mirabo::norvel
