#pragma once

// Loading a driver module by file name and binding its entry points by name.
// Drivers are ELF shared objects that keep their own names and extensions
// (telnet.prt, *.trg, login.so) and lie beside the module that loads them.

#include <string>
#include <vector>

#include "platform/export.h"

namespace mirabo::platform {

class MIRABO_PLATFORM_API Module {
public:
    Module() = default;
    // Loads at once with every symbol resolved (RTLD_NOW | RTLD_LOCAL); check
    // isLoaded(), and errorString() when it failed.
    explicit Module(const std::string& fileName);
    ~Module();
    Module(Module&& other) noexcept;
    Module& operator=(Module&& other) noexcept;
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    // The entry point, or nullptr (and errorString() says why).
    void* symbol(const char* name);
    template <typename Function> Function function(const char* name)
    {
        return reinterpret_cast<Function>(symbol(name));
    }
    // The loader's text for the last failure of this object; empty if none.
    const std::string& errorString() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

// Absolute directory of the module (library, driver or program) that holds
// the address, without a trailing slash; empty when no module holds it.
MIRABO_PLATFORM_API std::string moduleDirectory(const void* addressInModule);

// Names of the regular files in `directory` that match the shell mask
// (e.g. "*.trg"), sorted. The mask matches without regard to case, as on the
// original platform; names come back as they are on disk.
MIRABO_PLATFORM_API std::vector<std::string> listFiles(const std::string& directory, const std::string& mask);

}  // namespace mirabo::platform
