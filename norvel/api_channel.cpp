// Exports for selecting channels, their properties and their files.

#include <cstdio>
#include <optional>
#include <string>

#include "norvel.h"
#include "norvel/channel_directory.h"
#include "norvel/channel_id.h"
#include "norvel/channel_table.h"
#include "norvel/directory.h"
#include "norvel/directory_build.h"
#include "norvel/module_state.h"
#include "norvel/properties.h"
#include "norvel/select_dialog.h"
#include "norvel/shared_table.h"

using namespace mirabo::norvel;

namespace {

// The live channel for calls that refuse 0 with error 6.
std::shared_ptr<Channel> channelOrError(NCCHANNEL handle)
{
    // Sets the module error to NCERR_INVALID_IDENTIFIER when no live channel has this handle.
    auto channel = findChannel(handle);
    if (!channel)
        setModuleError(NCERR_INVALID_IDENTIFIER);
    return channel;
}

// On failure, the error is set on the channel and the refusal text goes to stderr.
std::optional<std::string> channelDirectoryFor(Channel& channel)
{
    std::string refusal;
    auto directory = channelDirectory(ownDirectory(), &refusal);
    if (!directory) {
        channel.lastError = NCERR_NO_CHANNEL_DIRECTORY;
        std::fprintf(stderr, "norvel: no channel directory: %s\n", refusal.c_str());
    }
    return directory;
}

// The last steps of every direct selection: refuse a channel that a live
// process holds, enter it in the shared table, mark it selected.
NCCHANNEL finishSelection(NCCHANNEL handle, uint32_t flags)
{
    // A channel with no ID, or a selection with NCSEL_NO_TABLE, skips the shared table check. A
    // live holder destroys the new channel and gives 0.
    const auto held = findChannel(handle);
    Channel& channel = *held;
    const auto id = getText(channel.properties, NCPROP_CHANNEL_ID, 0);
    if (!(flags & NCSEL_NO_TABLE) && id) {
        if (heldByLiveProcess(*id)) {
            setModuleError(NCERR_INVALID_IDSTRING);
            destroyChannel(handle);
            return 0;
        }
        registerChannel(channel);
    }
    channel.selected = true;
    channel.lastError = NCERR_SUCCESS;
    return handle;
}

// A file that cannot be read destroys the new channel, so the call gives 0.
NCCHANNEL openFromFile(const std::string& file, uint32_t flags)
{
    const NCCHANNEL handle = createChannel();
    const auto held = findChannel(handle);
    Channel& channel = *held;
    if (!channel.properties.Read(file.c_str(), kChannelVersion)) {
        destroyChannel(handle);
        return 0;
    }
    channel.fileName = file;
    return finishSelection(handle, flags);
}

// A lookup that succeeds without finding the object still gives a selected channel, but one with
// no properties and no file name.
NCCHANNEL openFromDirectory(const ChannelIdTokens& tokens, uint32_t flags)
{
    if (!directoryAvailable()) {
        setModuleError(NCERR_NO_DIRECTORY);
        return 0;
    }
    DirectoryEntry entry;
    bool found = false;
    std::string errorText;
    const int error = directoryLookupDirect(
        *tokens.object, tokens.host.value_or(""), tokens.port.value_or(""), entry, found, errorText);
    if (error != 0) {
        // Only a missing directory reaches the caller; an object that is not
        // found or not well formed is the failed channel's own error.
        if (error == NCERR_NO_DIRECTORY)
            setModuleError(NCERR_NO_DIRECTORY);
        return 0;
    }
    const NCCHANNEL handle = createChannel();
    const auto held = findChannel(handle);
    Channel& channel = *held;
    if (found) {
        const auto directory = channelDirectoryFor(channel);
        if (!directory) {
            destroyChannel(handle);
            return 0;
        }
        // An existing channel file is read first, and then buildFromDirectory adds the entry's
        // data; the display name is the value of the first dn pair.
        channel.fileName = *directory + "/" + channelFileName(entry);
        channel.properties.Clear();
        if (FileExists(channel.fileName.c_str()))
            channel.properties.Read(channel.fileName.c_str(), kChannelVersion);
        const std::string displayName = entry.dn.empty() ? std::string() : entry.dn.front().second;
        buildFromDirectory(channel, entry, displayName, std::nullopt, *directory);
    }
    return finishSelection(handle, flags);
}

}  // namespace

extern "C" {

// Gives what properties.Get returns, or 0 when the channel is unknown or the key is null.
NORVEL_API uint32_t NCGetProp(
    NCCHANNEL channel, const NCGUID* key, uint32_t index, void* buffer, uint32_t size)
{
    setModuleError(NCERR_SUCCESS);
    const auto c = channelOrError(channel);
    if (!c)
        return 0;
    if (!key) {
        setModuleError(NCERR_INVALID_BUFFER);
        return 0;
    }
    return c->properties.Get(toKey(*key), index, buffer, size);
}

// Gives 1 on success; a failed store is reported as NCERR_NO_MEMORY.
NORVEL_API int32_t NCSetProp(
    NCCHANNEL channel, const NCGUID* key, uint32_t index, const void* data, uint32_t size)
{
    setModuleError(NCERR_SUCCESS);
    const auto c = channelOrError(channel);
    if (!c)
        return 0;
    if (!key) {
        setModuleError(NCERR_INVALID_BUFFER);
        return 0;
    }
    if (!c->properties.Set(toKey(*key), index, data, size)) {
        setModuleError(NCERR_NO_MEMORY);
        return 0;
    }
    return 1;
}

// A cancelled or failed dialog destroys the channel it was given.
NORVEL_API NCCHANNEL NCSelectChannel(void* parent, uint32_t flags, const char* title)
{
    setModuleError(NCERR_SUCCESS);
    if (!selectionDialogAvailable()) {
        setModuleError(NCERR_SPECIFIC);
        return 0;
    }
    const NCCHANNEL handle = createChannel();
    if (!runSelectionDialog(handle, *findChannel(handle), parent, flags, title)) {
        destroyChannel(handle);
        return 0;
    }
    return finishSelection(handle, flags);
}

// An ID with an object part tries the directory first. Only when that gives 0 and there is a file
// part is the file opened instead.
NORVEL_API NCCHANNEL NCSelectChannelDirectly(const char* idString, uint32_t flags)
{
    setModuleError(NCERR_SUCCESS);
    if (!idString) {
        setModuleError(NCERR_INVALID_IDSTRING);
        return 0;
    }
    const ChannelIdTokens tokens = splitChannelId(idString);
    NCCHANNEL channel = 0;
    if (tokens.object)
        channel = openFromDirectory(tokens, flags);
    if (!channel && tokens.file)
        channel = openFromFile(*tokens.file, flags);
    return channel;
}

// Stamps the modified time, writes the properties back when the channel has a file name (the
// write's result is not checked), then destroys the channel.
NORVEL_API int32_t NCDeselectChannel(NCCHANNEL channel)
{
    setModuleError(NCERR_SUCCESS);
    const auto c = channelOrError(channel);
    if (!c)
        return 0;
    setRecord(c->properties, NCPROP_MODIFIED, 0, currentLocalTime());
    if (!c->fileName.empty())
        c->properties.Write(c->fileName.c_str(), kWriterWord);
    destroyChannel(channel);
    return 1;
}

NORVEL_API int32_t NCIsChannelSelected(NCCHANNEL channel)
{
    setModuleError(NCERR_SUCCESS);
    const auto c = findChannel(channel);
    return c && c->selected ? 1 : 0;
}

NORVEL_API int32_t NCWritePropertiesToFile(NCCHANNEL channel, const char* fileName, uint32_t flags)
{
    const auto c = findChannel(channel);
    if (!c) {
        setModuleError(NCERR_INVALID_CHANNEL);
        return 1;
    }
    if (fileName)
        return 0;
    std::string target = c->fileName;
    // NCWP_DEFAULT writes to default.chn in the channel directory instead of the channel's own
    // file.
    if (flags & NCWP_DEFAULT) {
        const auto directory = channelDirectoryFor(*c);
        if (!directory)
            return 0;
        target = *directory + "/default.chn";
    }
    // Refuses an empty target, and refuses an existing file unless NCWP_OVERWRITE is set.
    if (target.empty() || (FileExists(target.c_str()) && !(flags & NCWP_OVERWRITE)))
        return 0;
    return c->properties.Write(target.c_str(), kWriterWord) ? 1 : 0;
}

}  // extern "C"
