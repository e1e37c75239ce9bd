#pragma once

// What libtrelan sets up when it is loaded and keeps until it is unloaded.

#include <cstdint>
#include <string>

#include "trelan_login.h"

namespace mirabo::trelan {

struct LoginEngine {
    void* module = nullptr;  // the engine's mirabo::platform::Module
    LOGINCREATEPROPERTYPAGEPROC createPage = nullptr;
    LOGINDESTROYPROPERTYPAGEPROC destroyPage = nullptr;
    LOGINENABLEPROPERTYPAGEPROC enablePage = nullptr;
    LOGININITLOGONPROC initLogon = nullptr;
    LOGINDATAAVAILABLEPROC dataAvailable = nullptr;
    LOGINSTOPLOGONPROC stopLogon = nullptr;
};

struct ModuleState {
    bool started = false;    // NCStartup succeeded
    bool ready = false;      // index and page provider in place as well
    uint32_t dataIndex = 0;  // local-data index of the channel states
    struct MsgWnd* owner = nullptr;
    std::string helpText;   // empty: none
    LoginEngine login;      // module null: no engine beside libtrelan
    std::string directory;  // libtrelan's own directory
};

ModuleState& moduleState();

// Full path of a file beside libtrelan.
std::string besideLibrary(const std::string& fileName);

}  // namespace mirabo::trelan
