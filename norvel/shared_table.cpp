#include "norvel/shared_table.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>

#include "norvel/attribute_list.h"
#include "norvel/channel_id.h"
#include "platform/process.h"
#include "platform/shared_memory.h"

namespace mirabo::norvel {

namespace {

constexpr const char* kRegionName = "sharedchanneldataV_1";
constexpr const char* kMutexName = "NCMainMutex";

struct __attribute__((packed)) TableEntry {
    uint32_t processId;
    char idString[256];
    uint8_t reserved[294];
};
static_assert(sizeof(TableEntry) == 554);

struct __attribute__((packed)) SharedTable {
    uint32_t count;
    TableEntry entries[kMaxTableEntries];
};

// The region is opened on first use, not when the library loads, so that a
// program can choose its MIRABO_SHM_PREFIX first; a change of the prefix
// later moves the process to the other table.
class Region {
public:
    // Runs `body` on the table with the mutex held. Nothing happens when the
    // region cannot be opened or the mutex is not obtained in time.
    template <typename Body> void withTable(Body body)
    {
        std::lock_guard guard(lock_);
        if (!open())
            return;
        if (!mutex_.lock(waitMs.load())) {
            reportBusy();
            return;
        }
        body(*static_cast<SharedTable*>(memory_.data()));
        mutex_.unlock();
    }

    std::atomic<int> waitMs{kTableWaitMs};

private:
    bool open()
    {
        const std::string name = mirabo::platform::sharedMemorySystemName(kRegionName);
        if (memory_.isOpen() && name == systemName_)
            return true;
        memory_.close();
        mutex_ = mirabo::platform::NamedMutex();
        systemName_.clear();
        if (!memory_.open(kRegionName, sizeof(SharedTable)) || !mutex_.open(kMutexName)) {
            // A refused segment (another user's, or open to others) must not
            // pass unnoticed: say why once per name.
            const std::string reason = memory_.isOpen() ? mutex_.errorString() : memory_.errorString();
            if (name != refusedName_)
                std::fprintf(stderr, "norvel: the shared channel table is not used: %s\n", reason.c_str());
            refusedName_ = name;
            memory_.close();
            return false;
        }
        systemName_ = name;
        dropEntriesOfEndedProcesses();
        return true;
    }

    // Shared memory here outlives the processes that use it, where the
    // original platform dropped the table with its last user: entries that
    // crashed processes left behind would otherwise block their channels
    // until the machine restarts, and their process ids may be reused.
    void dropEntriesOfEndedProcesses()
    {
        if (!mutex_.lock(waitMs.load()))
            return;
        auto& table = *static_cast<SharedTable*>(memory_.data());
        uint32_t kept = 0;
        const uint32_t count = std::min<uint32_t>(table.count, kMaxTableEntries);
        for (uint32_t i = 0; i < count; ++i) {
            if (mirabo::platform::processExists(static_cast<pid_t>(table.entries[i].processId)))
                std::memmove(&table.entries[kept++], &table.entries[i], sizeof(TableEntry));
        }
        std::memset(&table.entries[kept], 0, sizeof(TableEntry) * (kMaxTableEntries - kept));
        table.count = kept;
        mutex_.unlock();
    }

    static void reportBusy()
    {
        std::fprintf(stderr, "norvel: the shared channel table is busy: left unchanged and unread\n");
    }

    std::mutex lock_;
    std::string systemName_;
    std::string refusedName_;
    mirabo::platform::SharedMemory memory_;
    mirabo::platform::NamedMutex mutex_;
};

Region& region()
{
    static Region r;
    return r;
}

uint32_t entriesInUse(const SharedTable& table)
{
    return std::min<uint32_t>(table.count, kMaxTableEntries);
}

std::string entryString(const TableEntry& entry)
{
    return std::string(entry.idString, strnlen(entry.idString, sizeof entry.idString));
}

std::string withoutBlanks(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return text;
}

}  // namespace

void setTableWait(int milliseconds)
{
    region().waitMs = milliseconds;
}

void registerChannel(Channel& channel)
{
    const auto id = getText(channel.properties, NCPROP_CHANNEL_ID, 0);
    if (!id)
        return;
    region().withTable([&](SharedTable& table) {
        const uint32_t count = entriesInUse(table);
        for (uint32_t i = 0; i < count; ++i) {
            if (channelIdsMatch(entryString(table.entries[i]).c_str(), id->c_str()))
                return;
        }
        channel.registered = true;
        if (count >= kMaxTableEntries)
            return;
        TableEntry& entry = table.entries[count];
        std::memset(&entry, 0, sizeof entry);
        entry.processId = static_cast<uint32_t>(getpid());
        std::strncpy(entry.idString, id->c_str(), sizeof entry.idString - 1);
        table.count = count + 1;
    });
}

void deregisterChannel(Channel& channel)
{
    const auto id = getText(channel.properties, NCPROP_CHANNEL_ID, 0);
    if (id) {
        const auto self = static_cast<uint32_t>(getpid());
        region().withTable([&](SharedTable& table) {
            const uint32_t count = entriesInUse(table);
            for (uint32_t i = 0; i < count; ++i) {
                const TableEntry& entry = table.entries[i];
                if (entry.processId != self || !channelIdsMatch(entryString(entry).c_str(), id->c_str()))
                    continue;
                std::memmove(&table.entries[i], &table.entries[i + 1], sizeof(TableEntry) * (count - i - 1));
                std::memset(&table.entries[count - 1], 0, sizeof(TableEntry));
                table.count = count - 1;
                return;
            }
        });
    }
    channel.registered = false;
}

bool heldByLiveProcess(const std::string& idString)
{
    const std::string candidate = parseAttributeList(idString) ? withoutBlanks(idString) : idString;
    bool held = false;
    region().withTable([&](SharedTable& table) {
        const uint32_t count = entriesInUse(table);
        for (uint32_t i = 0; i < count && !held; ++i) {
            const TableEntry& entry = table.entries[i];
            held = equalsIgnoringCase(withoutBlanks(entryString(entry)), candidate)
                && mirabo::platform::processExists(static_cast<pid_t>(entry.processId));
        }
    });
    return held;
}

}  // namespace mirabo::norvel
