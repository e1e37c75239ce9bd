/*
 * Wraps the dynamic loader. Module owns one dlopen handle, closing it when destroyed or when a
 * move assignment replaces it, and keeps the loader's text for its last failure. moduleDirectory
 * and listFiles find the directory of a loaded module and the driver files in it.
 */
#include "platform/module.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <fnmatch.h>
#include <link.h>
#include <sys/stat.h>
#include <utility>

namespace mirabo::platform {

namespace {

std::string loaderError()
{
    // dlerror clears the message it returns, and gives null when nothing failed since the last
    // call.
    const char* text = dlerror();
    return text ? text : "unknown loader error";
}

}  // namespace

Module::Module(const std::string& fileName)
{
    handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        error_ = loaderError();
}

Module::~Module()
{
    if (handle_)
        dlclose(handle_);
}

// The source keeps a null handle, so its destructor closes nothing.
Module::Module(Module&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr))
    , error_(std::move(other.error_))
{
}

Module& Module::operator=(Module&& other) noexcept
{
    if (this != &other) {
        if (handle_)
            dlclose(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        error_ = std::move(other.error_);
    }
    return *this;
}

void* Module::symbol(const char* name)
{
    if (!handle_) {
        error_ = "module not loaded";
        return nullptr;
    }
    // Clears any earlier message, so the text read after a failing dlsym belongs to this lookup.
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address)
        error_ = loaderError();
    return address;
}

std::string moduleDirectory(const void* addressInModule)
{
    Dl_info info{};
    link_map* map = nullptr;
    // With RTLD_DL_LINKMAP the loader also returns the link_map of the object that holds the
    // address; the call gives 0 when no loaded object holds it.
    if (!dladdr1(addressInModule, &info, reinterpret_cast<void**>(&map), RTLD_DL_LINKMAP) || !map)
        return {};
    // The program itself carries no name in the loader's list; dladdr would
    // offer argv[0], which need not be a path at all.
    const char* file = map->l_name && *map->l_name ? map->l_name : "/proc/self/exe";
    char* resolved = realpath(file, nullptr);
    if (!resolved)
        return {};
    std::string path(resolved);
    free(resolved);
    const auto slash = path.rfind('/');
    // "/opt/app/telnet.prt" gives "/opt/app"; "/init" has its slash at 0 and gives "/".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::vector<std::string> listFiles(const std::string& directory, const std::string& mask)
{
    std::vector<std::string> names;
    DIR* dir = opendir(directory.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = readdir(dir)) {
        if (fnmatch(mask.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        struct stat st { };
        const std::string full = directory + '/' + entry->d_name;
        // stat follows symlinks, so a link to a regular file is listed; directories and entries
        // that fail stat are skipped.
        if (stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.emplace_back(entry->d_name);
    }
    closedir(dir);
    // readdir returns entries in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace mirabo::platform
