// Channel cycles per second: select a channel from its channel file, set 20
// properties, deselect it (which rewrites the file). Measured without and
// with the shared channel table, for files on disk ($TMPDIR or /tmp) and in
// /dev/shm. Usage: bench_channel_cycle [seconds=3]
//
// The run uses private folders and a private shared-table name. Every
// deselection writes the file durably (flushed, renamed, directory flushed),
// so the figure on disk mostly measures the disk's flush latency.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "norvel.h"
#include "platform/shared_memory.h"
#include "vireo.h"

namespace {

bool makeChannelFile(const std::string& path)
{
    VIREO_GUID id, name;
    std::memcpy(&id, &NCPROP_CHANNEL_ID, sizeof id);
    std::memcpy(&name, &NCPROP_NAME, sizeof name);
    TPropList list("CHN", 256);
    list.Set(id, 0, path.c_str(), static_cast<uint32_t>(path.size() + 1));
    list.Set(name, 0, "Bench", 6);
    return list.Write(path.c_str(), 0) == 1;
}

// One cycle; false when the channel could not be selected.
bool cycle(const std::string& path, uint32_t flags, uint32_t n)
{
    const NCCHANNEL channel = NCSelectChannelDirectly(path.c_str(), flags);
    if (!channel)
        return false;
    NCDRIVER driver{};
    std::strcpy(driver.driverFile, "telnet.prt");
    NCSTATUS status{};
    status.field[2] = static_cast<int32_t>(n);
    NCSetProp(channel, &NCPROP_PROTOCOL, 0, &driver, sizeof driver);
    NCSetProp(channel, &NCPROP_TARGET, 0, &driver, sizeof driver);
    NCSetProp(channel, &NCPROP_STATUS, 0, &status, sizeof status);
    NCSetProp(channel, &NCPROP_OWNER, 0, "operator", 9);
    NCSetProp(channel, &NCPROP_CHANNEL_ID, 4, "telnet 127.0.0.1:2323", 22);
    const std::string text = "value " + std::to_string(n);
    for (uint32_t i = 0; i < 15; ++i)
        NCSetProp(channel, &NCPROP_DANGEROUS, i, text.c_str(), static_cast<uint32_t>(text.size() + 1));
    return NCDeselectChannel(channel) == 1;
}

double cyclesPerSecond(const std::string& path, uint32_t flags, double seconds)
{
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::duration<double>(seconds);
    uint32_t n = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (!cycle(path, flags, n)) {
            std::fprintf(stderr, "selection failed: module error %u\n", NCGetLastError(0));
            return 0;
        }
        ++n;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return n / elapsed.count();
}

// Both figures for channel files in `root`.
bool measure(const std::string& root, const char* what, double seconds)
{
    std::string pattern = root + "/mirabo-bench-XXXXXX";
    if (!mkdtemp(pattern.data()))
        return false;
    const std::string dir = pattern;
    const std::string path = dir + "/Bench.chn";
    if (!makeChannelFile(path))
        return false;
    const double untracked = cyclesPerSecond(path, NCSEL_NO_TABLE, seconds);
    const double tracked = cyclesPerSecond(path, 0, seconds);
    std::printf("%-28s without the shared table %9.0f cycles/s, with it %9.0f cycles/s  (%s)\n", what,
        untracked, tracked, root.c_str());
    std::filesystem::remove_all(dir);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    const char* tmp = std::getenv("TMPDIR");
    const std::string disk = tmp && *tmp ? tmp : "/tmp";
    char config[] = "/tmp/mirabo-bench-config-XXXXXX";
    if (!mkdtemp(config))
        return 1;
    setenv("MIRABO_CONFIG_DIR", config, 1);
    const std::string prefix = "mirabo-bench-" + std::to_string(getpid()) + "-";
    setenv("MIRABO_SHM_PREFIX", prefix.c_str(), 1);
    if (!NCStartup(NC_API_VERSION, nullptr))
        return 1;

    std::printf("select from file, set 20 properties, deselect (file rewritten), %.1f s each\n", seconds);
    bool ok = measure(disk, "files on disk (flushed)", seconds);
    // On a memory file system the flushes cost nothing: the module's own cost.
    if (std::filesystem::is_directory("/dev/shm"))
        ok = measure("/dev/shm", "files in memory", seconds) && ok;

    NCShutDown();
    mirabo::platform::SharedMemory::remove("sharedchanneldataV_1");
    mirabo::platform::NamedMutex::remove("NCMainMutex");
    std::filesystem::remove_all(config);
    return ok ? 0 : 1;
}
