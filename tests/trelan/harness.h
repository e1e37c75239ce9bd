#pragma once

// What the communication tests share: the COMM* calls of one libtrelan (the
// one the program links, or a copy placed in a folder with chosen drivers),
// channels made from channel files, and a notification window that records
// port events.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "norvel.h"
#include "platform/msgwnd.h"
#include "tests/support/temp_dir.h"
#include "trelan.h"

namespace mirabo::trelan::test {

struct Api {
    decltype(&COMMInitialisation) initialisation;
    decltype(&COMMFinale) finale;
    decltype(&COMMStartUp) startUp;
    decltype(&COMMShutdown) shutdown;
    decltype(&COMMOpen) open;
    decltype(&COMMClose) close;
    decltype(&COMMInfo) info;
    decltype(&COMMConfigInfo) configInfo;
    decltype(&COMMMode) mode;
    decltype(&COMMError) error;
    decltype(&COMMState) state;
    decltype(&COMMWrite) write;
    decltype(&COMMRead) read;
    decltype(&COMMSetupConnection) setupConnection;
    decltype(&COMMHangupConnection) hangupConnection;
    decltype(&COMMFileUpload) fileUpload;
    decltype(&COMMFileDownload) fileDownload;
};

// The library this program links, with the drivers of the build beside it.
const Api& linkedApi();

// A copy of libtrelan in a private folder, with only the given files (full
// paths) copied beside it under the given names, loaded on its own.
class LibraryCopy {
public:
    struct File {
        std::string source;  // full path
        std::string name;    // name beside the copy
    };
    explicit LibraryCopy(const std::vector<File>& files);
    ~LibraryCopy();
    const Api& api() const { return api_; }
    const std::filesystem::path& folder() const { return dir_.path(); }

private:
    mirabo::test::TempDir dir_;
    void* handle_ = nullptr;
    Api api_{};
};

std::string libraryFile(const std::string& name);  // a file of the build's lib/
std::string testModule(const std::string& name);   // a module built for these tests

// Channels selected from channel files of a private channel directory.
class Channels {
public:
    Channels();
    ~Channels();
    // A channel whose ID string is the file's path plus `idTail` (e.g.
    // ";127.0.0.1;2323"), with the protocol selection driverFile:variant.
    NCCHANNEL make(const std::string& name, const std::string& idTail, const std::string& driverFile,
        int32_t variant = 0);
    // A channel file of the channel directory, with everything on disk.
    std::string writeFile(const std::string& name, const std::string& idTail, const std::string& driverFile,
        const std::string& params);
    static void setText(NCCHANNEL channel, const NCGUID& key, uint32_t index, const std::string& text);
    static std::string text(NCCHANNEL channel, const NCGUID& key, uint32_t index);

private:
    mirabo::test::TempDir dir_;
    std::vector<NCCHANNEL> selected_;
};

// A message window recording every 0x405 it gets.
class EventWindow {
public:
    struct Event {
        uintptr_t wParam;
        intptr_t lParam;
    };
    EventWindow();
    ~EventWindow();
    MsgWnd* handle() const { return wnd_; }
    // Dispatches messages until an event came or the timeout passed.
    bool waitForEvent(std::chrono::milliseconds timeout);
    const std::vector<Event>& events() const { return events_; }

private:
    static intptr_t proc(MsgWnd*, uint32_t msg, uintptr_t wParam, intptr_t lParam, void* user);
    MsgWnd* wnd_ = nullptr;
    std::vector<Event> events_;
    volatile int waiting_ = 0;
};

// Reads the channel until the text received so far contains `needle` or the
// timeout passes; gives all that was read. Stops at a failed read.
std::string readUntil(const Api& api, NCCHANNEL channel, const std::string& needle,
    std::chrono::milliseconds timeout = std::chrono::seconds(10));

// COMMError as a pair of code and text, with its category.
struct ErrorReport {
    uint32_t code;
    uint32_t category;
    std::string text;
};
ErrorReport errorOf(const Api& api, NCCHANNEL channel);

}  // namespace mirabo::trelan::test
