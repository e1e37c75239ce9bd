/*
 * Builds a mirabo-chn "new" command line for a loopback telnet channel and runs it, so the file is
 * made the way a user makes one.
 */
#include "tests/support/channel_file.h"

#include <filesystem>
#include <stdexcept>

#include "tests/support/process.h"

namespace mirabo::test {

namespace {

// The property itumml.trg reads its settings lines from.
const std::string targetSettingsKey = "{1B48E8C6-6E7C-4710-B1EE-144374AB3D76}";

}  // namespace

std::string writeLoopbackChannelFile(
    const std::string& file, uint16_t port, const std::string& target, const std::string& targetSettings)
{
    std::vector<std::string> argv{binary("mirabo-chn"), "new", file, "--name",
        std::filesystem::path(file).stem().string(), "--id", file + ";;127.0.0.1;" + std::to_string(port),
        "--protocol", "telnet.prt:0"};
    if (!target.empty())
        argv.insert(argv.end(), {"--target", target});
    if (!targetSettings.empty())
        argv.insert(argv.end(), {"--set", targetSettingsKey + "=" + targetSettings});
    const RunResult made = run(argv);
    // Any nonzero exit status throws, carrying both stdout and stderr.
    if (made.status != 0)
        throw std::runtime_error("mirabo-chn new " + file + ": " + made.out + made.err);
    return file;
}

}  // namespace mirabo::test
