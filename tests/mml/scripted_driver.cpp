// A target driver for the tests: its reads hand out chunks a test scripted
// in advance, one per read, so a test decides exactly what arrives in which
// tick; it records what the module wrote and asked for. A test may hold a
// read until it lets it go, and learns whether a read began while another
// of the same channel was still running. Its types:
//   0  "Scripted exchange", valid
//   1  interface version 257: refused
//   2  valid, but TRG_Init fails
// Built a second time without TRG_CanBreak (nobreak.trg).

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "mml_target.h"

namespace {

struct Script {
    NCCHANNEL channel = 0;
    TRGINIT* init = nullptr;
    std::deque<std::string> chunks;  // "\x01FAIL" is a failed read
    std::string written;
    std::string calls;
    int canConnect = 1;
    std::atomic<int> reading{0};
    std::atomic<int> overlaps{0};
    std::mutex holdLock;
    std::condition_variable holdChanged;
    bool holdNext = false;
    bool holding = false;
};

std::map<NCCHANNEL, Script*>& scripts()
{
    static std::map<NCCHANNEL, Script*> all;
    return all;
}

Script* scriptOf(TRGHANDLE handle)
{
    return static_cast<Script*>(handle);
}

const char kFailedRead[] = "\x01"
                           "FAIL";

const char* const kLists[TRG_LIST_COUNT] = {
    "<\0",
    "-- MORE --\0",
    "CONNECTION RELEASED\0",
    "NOT ACCEPTED\0",
    "START\0",
    "END\0",
    "FUNCTION BUSY\0",
    "NEXT;\0",
    "END;\0",
    "\0",
    "CONNECTION CLOSED\0",
};

}  // namespace

extern "C" {

TRG_API void ScriptedTrg_Push(NCCHANNEL channel, const char* bytes, int32_t length)
{
    auto found = scripts().find(channel);
    if (found == scripts().end())
        return;
    if (length < 0)
        found->second->chunks.emplace_back(kFailedRead);
    else
        found->second->chunks.emplace_back(bytes, std::size_t(length));
}

TRG_API int32_t ScriptedTrg_Taken(NCCHANNEL channel, char* buffer, uint32_t size, int32_t calls)
{
    auto found = scripts().find(channel);
    if (found == scripts().end() || size == 0)
        return -1;
    std::string& text = calls ? found->second->calls : found->second->written;
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    text.erase(0, n);
    return int32_t(n);
}

TRG_API void ScriptedTrg_SetState(NCCHANNEL channel, int32_t state, int32_t canConnect)
{
    auto found = scripts().find(channel);
    if (found == scripts().end())
        return;
    found->second->init->state = state;
    found->second->canConnect = canConnect;
}

// hold 1: the next read waits until hold 0 lets it go.
TRG_API void ScriptedTrg_HoldRead(NCCHANNEL channel, int32_t hold)
{
    auto found = scripts().find(channel);
    if (found == scripts().end())
        return;
    Script& script = *found->second;
    // Notified under the lock: the read it lets go may end the channel's
    // last call, and a close then frees the script.
    std::lock_guard lock(script.holdLock);
    script.holdNext = hold != 0;
    if (!hold)
        script.holding = false;
    script.holdChanged.notify_all();
}

// what 0: 1 while a read is held; what 1: the reads that began while
// another read of the channel ran.
TRG_API int32_t ScriptedTrg_ReadState(NCCHANNEL channel, int32_t what)
{
    auto found = scripts().find(channel);
    if (found == scripts().end())
        return -1;
    Script& script = *found->second;
    if (what == 1)
        return script.overlaps;
    std::lock_guard lock(script.holdLock);
    return script.holding ? 1 : 0;
}

TRG_API int32_t TRG_GetInfo(TRGINFO* info, int32_t typeIndex)
{
    if (!info || info->size != sizeof(TRGINFO) || typeIndex < 0 || typeIndex > 3)
        return 0;
    info->version = typeIndex == 1 ? 257 : TRG_VERSION;
    info->valueA = 7;
    info->valueB = 1;
    info->name = typeIndex == 3 ? "Scripted exchange with a very long name" : "Scripted exchange";
    return 1;
}

TRG_API TRGHANDLE TRG_Init(NCCHANNEL channel, TRGINIT* init)
{
    if (!init || init->size != sizeof(TRGINIT) || init->typeIndex == 2)
        return nullptr;
    auto* script = new Script;
    script->channel = channel;
    script->init = init;
    init->ctrlSend = '\r' | TRG_CTRL_USED;
    init->ctrlRelease = 0x04 | TRG_CTRL_USED;
    scripts()[channel] = script;
    return script;
}

TRG_API int32_t TRG_Done(TRGHANDLE handle, uint32_t)
{
    Script* script = scriptOf(handle);
    scripts().erase(script->channel);
    delete script;
    return 1;
}

TRG_API const char* TRG_GetStrings(TRGHANDLE, uint32_t list, uint32_t)
{
    return list >= 1 && list <= TRG_LIST_COUNT ? kLists[list - 1] : "\0";
}

TRG_API int32_t TRG_SetStrings(TRGHANDLE, uint32_t, const char*)
{
    return 0;
}

TRG_API int32_t TRG_IsPrintout(TRGHANDLE, uint32_t, const char* line)
{
    if (std::strncmp(line, "SIM  ", 5) == 0)
        return TRG_LINE_HEADER;
    if (std::strcmp(line, "ORDERED") == 0)
        return TRG_LINE_ORDERED;
    if (std::strcmp(line, "EXECUTED") == 0)
        return TRG_LINE_EXECUTED;
    return 0;
}

TRG_API int32_t TRG_FaultCode(TRGHANDLE, const char* line, uint32_t* code)
{
    if (std::strncmp(line, "FAULT CODE ", 11) != 0)
        return 0;
    *code = uint32_t(std::strtoul(line + 11, nullptr, 10));
    return 1;
}

TRG_API int32_t TRG_Default(TRGHANDLE, TRGINIT*)
{
    return 1;
}

namespace {

void waitWhileHeld(Script& script)
{
    std::unique_lock lock(script.holdLock);
    if (!script.holdNext)
        return;
    script.holdNext = false;
    script.holding = true;
    script.holdChanged.notify_all();
    script.holdChanged.wait(lock, [&] { return !script.holding; });
}

int32_t readChunk(Script* script, void* buffer, uint32_t size)
{
    if (script->chunks.empty())
        return 0;
    std::string chunk = std::move(script->chunks.front());
    script->chunks.pop_front();
    if (chunk == kFailedRead)
        return -1;
    const std::size_t n = std::min<std::size_t>(chunk.size(), size);
    std::memcpy(buffer, chunk.data(), n);
    return int32_t(n);
}

}  // namespace

TRG_API int32_t TRG_Read(TRGHANDLE handle, void* buffer, uint32_t size)
{
    Script* script = scriptOf(handle);
    if (script->reading.fetch_add(1) > 0) {
        ++script->overlaps;
        --script->reading;
        return 0;
    }
    waitWhileHeld(*script);
    const int32_t count = readChunk(script, buffer, size);
    --script->reading;
    return count;
}

TRG_API int32_t TRG_Write(TRGHANDLE handle, const void* bytes, uint32_t count)
{
    scriptOf(handle)->written.append(static_cast<const char*>(bytes), count);
    return 1;
}

TRG_API int32_t TRG_Connect(TRGHANDLE handle, const char* text1, const char* text2, uint32_t value)
{
    Script* script = scriptOf(handle);
    script->calls += "connect(" + std::string(text1 ? text1 : "-") + "," + std::string(text2 ? text2 : "-")
        + "," + std::to_string(value) + ")";
    script->init->state = TRG_STATE_TRYING;
    return 1;
}

TRG_API int32_t TRG_Release(TRGHANDLE handle, uint32_t value)
{
    Script* script = scriptOf(handle);
    script->calls += "release(" + std::to_string(value) + ")";
    script->init->state = TRG_STATE_RELEASED;
    return 1;
}

TRG_API int32_t TRG_Break(TRGHANDLE handle)
{
    scriptOf(handle)->calls += "break";
    return 0;
}

TRG_API int32_t TRG_CanConnect(TRGHANDLE handle)
{
    return scriptOf(handle)->canConnect;
}

TRG_API int32_t TRG_XModem(TRGHANDLE, uint32_t)
{
    return 0;
}

TRG_API int32_t TRG_CanRelease(TRGHANDLE)
{
    return 1;
}

#ifndef SCRIPTED_WITHOUT_BREAK
TRG_API int32_t TRG_CanBreak(TRGHANDLE)
{
    return 1;
}
#endif

}  // extern "C"
