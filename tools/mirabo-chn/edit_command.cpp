#include "tools/mirabo-chn/edit_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "mml.h"
#include "norvel.h"
#include "norvel/channel.h"
#include "trelan.h"

namespace mirabo::chn {

namespace {

namespace fs = std::filesystem;

// The modules that add pages to the sheet register their providers when
// they are loaded; naming one export of each keeps them linked.
[[maybe_unused]] const void* const kPageModules[] = {
    reinterpret_cast<const void*>(&TRELANCanAddPropertyPage),
    reinterpret_cast<const void*>(&CanAddPropSheetPages),
};

// A channel file of default settings in a private temporary file, standing
// in for `file` until the sheet is closed with OK. Empty on failure.
std::string defaultStandIn(const std::string& file)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirabo-chn-edit-XXXXXX";
    const int fd = mkstemp(path.data());
    if (fd < 0)
        return {};
    close(fd);
    TPropList list(mirabo::norvel::kChannelTag, mirabo::norvel::kChannelVersion);
    const std::string id = fs::absolute(file).string();
    list.Set(mirabo::norvel::toKey(NCPROP_CHANNEL_ID), 0, id.c_str(), static_cast<uint32_t>(id.size() + 1));
    list.Set(mirabo::norvel::toKey(NCPROP_CHANNEL_ID), 1, id.c_str(), static_cast<uint32_t>(id.size() + 1));
    const std::string name = fs::path(file).stem().string();
    list.Set(mirabo::norvel::toKey(NCPROP_NAME), 0, name.c_str(), static_cast<uint32_t>(name.size() + 1));
    if (!list.Write(path.c_str(), mirabo::norvel::kWriterWord)) {
        fs::remove(path);
        return {};
    }
    return path;
}

void restore(const std::string& file, const std::string& bytes)
{
    const std::string temporary = file + ".restore";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            return;
    }
    std::error_code ignored;
    fs::rename(temporary, file, ignored);
}

}  // namespace

int commandEdit(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "mirabo-chn: edit takes one channel file\n");
        return 2;
    }
    const std::string& file = args[1];
    if (!NCStartup(NC_API_VERSION, nullptr)) {
        std::fprintf(stderr, "mirabo-chn: the configuration module does not start\n");
        return 1;
    }
    // Only the file is edited: the channel is not entered in the table of
    // open channels.
    NCCHANNEL channel = NCSelectChannelDirectly(file.c_str(), NCSEL_NO_TABLE);
    std::string standIn;
    if (!channel) {
        std::fprintf(stderr,
            "mirabo-chn: %s cannot be read as a channel file; the sheet shows default settings, and OK "
            "replaces the file\n",
            file.c_str());
        standIn = defaultStandIn(file);
        if (!standIn.empty())
            channel = NCSelectChannelDirectly(standIn.c_str(), NCSEL_NO_TABLE);
    }
    // Deselecting writes the channel file: after Cancel the file's own bytes
    // go back, so that nothing changes, not even its modification time.
    std::string original;
    if (standIn.empty()) {
        std::ifstream in(file, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), {});
    }
    int status = 1;
    if (channel) {
        const int32_t ok = NCShowProperties(channel, nullptr, 0, nullptr);
        if (!ok && NCGetLastError(0) == NCERR_SPECIFIC)
            std::fprintf(stderr, "mirabo-chn: the property sheet cannot be shown\n");
        NCDeselectChannel(channel);
        status = ok ? 0 : 1;
        if (!ok && standIn.empty())
            restore(file, original);
    }
    if (!standIn.empty()) {
        std::error_code ignored;
        if (status == 0)
            fs::rename(standIn, file, ignored);
        fs::remove(standIn, ignored);
    }
    NCShutDown();
    return status;
}

}  // namespace mirabo::chn
