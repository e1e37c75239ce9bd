#include "tests/mml/channel_fixture.h"

#include <QString>
#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/settings.h"
#include "vireo.h"

namespace mirabo::mml::test {

namespace {

VIREO_GUID vireoKey(const NCGUID& key)
{
    VIREO_GUID out;
    static_assert(sizeof out == sizeof key);
    std::memcpy(&out, &key, sizeof out);
    return out;
}

NCDRIVER driverRecord(const std::string& file, int32_t variant)
{
    NCDRIVER record{};
    std::strncpy(record.driverFile, file.c_str(), sizeof record.driverFile - 1);
    record.variant = variant;
    return record;
}

}  // namespace

std::string libraryDirectory()
{
    return std::string(MIRABO_BINARY_DIR) + "/lib";
}

Listener::Listener()
{
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || listen(fd_, 16) != 0)
        throw std::runtime_error("cannot listen on loopback");
    socklen_t length = sizeof address;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

Listener::~Listener()
{
    close(fd_);
}

Channels::Channels()
{
    mirabo::platform::Settings::setValue(mirabo::platform::Settings::Scope::Machine,
        "Software\\Arkenor\\Corvane Tools\\ChnFiles", "", QString::fromStdString(dir_.path().string()));
}

Channels::~Channels()
{
    for (const NCCHANNEL channel : selected_)
        NCDeselectChannel(channel);
}

NCCHANNEL Channels::make(int port, const std::string& targetFile, int32_t type)
{
    const std::string path = dir_.file("ch" + std::to_string(++count_) + ".chn");
    const std::string id = path + ";127.0.0.1;" + std::to_string(port);
    TPropList list("CHN", 256);
    list.Set(vireoKey(NCPROP_CHANNEL_ID), 0, id.c_str(), uint32_t(id.size() + 1));
    const NCDRIVER protocol = driverRecord("telnet.prt", 0);
    list.Set(vireoKey(NCPROP_PROTOCOL), 0, &protocol, sizeof protocol);
    if (!targetFile.empty()) {
        const NCDRIVER target = driverRecord(targetFile, type);
        list.Set(vireoKey(NCPROP_TARGET), 0, &target, sizeof target);
    }
    if (list.Write(path.c_str(), 0) != 1)
        throw std::runtime_error("cannot write " + path);
    const NCCHANNEL channel = NCSelectChannelDirectly(id.c_str(), NCSEL_NO_TABLE);
    if (!channel)
        throw std::runtime_error("cannot select " + id);
    selected_.push_back(channel);
    return channel;
}

Script::Script()
    : module_(libraryDirectory() + "/scripted.trg")
{
    push_ = module_.function<decltype(push_)>("ScriptedTrg_Push");
    taken_ = module_.function<decltype(taken_)>("ScriptedTrg_Taken");
    setState_ = module_.function<decltype(setState_)>("ScriptedTrg_SetState");
    if (!push_ || !taken_ || !setState_)
        throw std::runtime_error("scripted.trg lacks its controls");
}

void Script::push(NCCHANNEL channel, const std::string& bytes)
{
    push_(channel, bytes.data(), int32_t(bytes.size()));
}

void Script::failRead(NCCHANNEL channel)
{
    push_(channel, nullptr, -1);
}

std::string Script::written(NCCHANNEL channel)
{
    char buffer[4096] = "";
    taken_(channel, buffer, sizeof buffer, 0);
    return buffer;
}

std::string Script::calls(NCCHANNEL channel)
{
    char buffer[4096] = "";
    taken_(channel, buffer, sizeof buffer, 1);
    return buffer;
}

void Script::setState(NCCHANNEL channel, int32_t state, int32_t canConnect)
{
    setState_(channel, state, canConnect);
}

}  // namespace mirabo::mml::test
