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

// A directory of this user, or of root (an installed shared folder), that
// no one else may write to: anyone who can write to it can plant channel
// files (whose password files and hosts the log-on follows) or take the
// ones written there. A group may share it.
std::optional<std::string> unsafeDirectory(const std::string& path)
{
    struct stat st { };
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return path + " is not a directory";
    if (st.st_uid != geteuid() && st.st_uid != 0)
        return path + " belongs to uid " + std::to_string(st.st_uid);
    if (st.st_mode & S_IWOTH)
        return path + " may be written by anyone";
    return std::nullopt;
}

// $TMPDIR/ChnFiles only when $TMPDIR itself is private to this user: in a
// folder every user can write to (as /tmp), another user could make
// ChnFiles first, and the system's cleaning of it would delete channels.
std::optional<std::string> privateTemporary()
{
    const char* tmp = std::getenv("TMPDIR");
    if (!tmp || !*tmp)
        return std::nullopt;
    struct stat st { };
    if (stat(tmp, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()
        || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return std::nullopt;
    const std::string path = std::string(tmp) + "/ChnFiles";
    if (!makeDirectory(path) || unsafeDirectory(path))
        return std::nullopt;
    return path;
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
    if (!moduleDirectory.empty() && DirExists(beside.c_str()) && !unsafeDirectory(beside) && writable(beside))
        return beside;
    // The user's data folder outlives a restart and the cleaning of
    // temporary folders, which would delete an operator's channels.
    const std::string mirabo = dataRoot() + "/mirabo";
    makeDirectory(dataRoot());
    makeDirectory(mirabo);
    const std::string data = mirabo + "/ChnFiles";
    if (makeDirectory(data) && !unsafeDirectory(data))
        return data;
    return privateTemporary();
}

}  // namespace

std::optional<std::string> channelDirectory(const std::string& moduleDirectory, std::string* refusal)
{
    const auto stored = platform::Settings::value(platform::Settings::Scope::Machine, kChnFilesKey, "");
    if (stored && !stored->isEmpty()) {
        // Checked at every start: the folder may have changed hands since it
        // was chosen (a temporary folder after a restart).
        const std::string path = stored->toStdString();
        std::optional<std::string> problem;
        if (stored->size() > kMaxStoredPath)
            problem = "the stored channel directory is longer than " + std::to_string(kMaxStoredPath)
                + " characters";
        else if (!makeDirectory(path))
            problem = path + " cannot be made";
        else
            problem = unsafeDirectory(path);
        if (problem) {
            if (refusal)
                *refusal = *problem;
            return std::nullopt;
        }
        return path;
    }
    const auto chosen = chooseDirectory(moduleDirectory);
    if (chosen)
        platform::Settings::setValue(
            platform::Settings::Scope::Machine, kChnFilesKey, "", QString::fromStdString(*chosen));
    else if (refusal)
        *refusal = "no channel directory can be found or made";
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
