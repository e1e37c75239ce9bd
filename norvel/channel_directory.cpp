#include "norvel/channel_directory.h"

#include <QString>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/settings.h"
#include "vireo.h"

using mirabo::platform::Settings;

namespace mirabo::norvel {

namespace {

constexpr int kMaxStoredPath = 256;

bool makeDirectory(const std::string& path)
{
    return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && DirExists(path.c_str()));
}

// The original wrote and deleted a probe file to learn whether the
// directory can be written; an existing probe counts as success.
bool writable(const std::string& directory)
{
    const std::string probe = directory + "/test.cnf";
    const int fd = open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno == EEXIST;
    close(fd);
    unlink(probe.c_str());
    return true;
}

// A shared temporary folder is writable by everyone: only a directory that
// belongs to this user and that nobody else can change may hold channels.
bool privateDirectory(const std::string& path)
{
    if (!makeDirectory(path))
        return false;
    struct stat st { };
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid()
        && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::string temporaryRoot()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? tmp : "/tmp";
}

std::string dataRoot()
{
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data)
        return data;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.local/share";
}

std::optional<std::string> chooseDirectory(const std::string& moduleDirectory)
{
    const std::string beside = moduleDirectory + "/ChnFiles";
    if (!moduleDirectory.empty() && DirExists(beside.c_str()) && writable(beside))
        return beside;
    const std::string temporary = temporaryRoot() + "/ChnFiles";
    if (privateDirectory(temporary))
        return temporary;
    const std::string mirabo = dataRoot() + "/mirabo";
    makeDirectory(dataRoot());
    makeDirectory(mirabo);
    const std::string last = mirabo + "/ChnFiles";
    if (makeDirectory(last))
        return last;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> channelDirectory(const std::string& moduleDirectory)
{
    const auto stored = platform::Settings::value(platform::Settings::Scope::Machine, kChnFilesKey, "");
    if (stored && !stored->isEmpty()) {
        const std::string path = stored->left(kMaxStoredPath).toStdString();
        makeDirectory(path);
        return path;
    }
    const auto chosen = chooseDirectory(moduleDirectory);
    if (chosen)
        platform::Settings::setValue(
            platform::Settings::Scope::Machine, kChnFilesKey, "", QString::fromStdString(*chosen));
    return chosen;
}

std::string desktopFileName(const std::string& channelDirectory, const std::string& baseName)
{
    const auto stored = platform::Settings::value(platform::Settings::Scope::User, kUserTagKey, "");
    std::string tag;
    if (stored) {
        tag = stored->toStdString();
    } else {
        int n = 0;
        while (FileExists((channelDirectory + "/" + baseName + std::to_string(n) + ".cnf").c_str()))
            ++n;
        tag = std::to_string(n);
        platform::Settings::setValue(
            platform::Settings::Scope::User, kUserTagKey, "", QString::fromStdString(tag));
    }
    return channelDirectory + "/" + baseName + tag + ".cnf";
}

}  // namespace mirabo::norvel
