/*
 * Builds test channels and binds the scripted driver's controls. Channels stores its private temp
 * directory under the machine-scope ChnFiles setting, writes one loopback channel file per make,
 * selects it, and deselects every channel it selected when destroyed. Script loads scripted.trg
 * from the build's lib directory and looks up five exported functions, throwing if any is missing.
 * serveUntil pumps Qt events and msgwnd messages until a predicate holds or a deadline passes.
 */
#include "tests/mml/channel_fixture.h"

#include <QTimer>

#include "platform/msgwnd.h"

#include <QEventLoop>

#include <QString>
#include <stdexcept>

#include "platform/settings.h"
#include "tests/support/channel_file.h"

namespace mirabo::mml::test {

std::string libraryDirectory()
{
    // MIRABO_BINARY_DIR is a compile-time macro; the path is fixed at build time.
    return std::string(MIRABO_BINARY_DIR) + "/lib";
}

Channels::Channels()
{
    mirabo::platform::Settings::setValue(mirabo::platform::Settings::Scope::Machine,
        "Software\\Arkenor\\Corvane Tools\\ChnFiles", "", QString::fromStdString(dir_.path().string()));
}

Channels::~Channels()
{
    // Deselects exactly the channels make() selected, in selection order.
    for (const NCCHANNEL channel : selected_)
        NCDeselectChannel(channel);
}

NCCHANNEL Channels::make(int port, const std::string& targetFile, int32_t type)
{
    // ++count_ names the files ch1.chn, ch2.chn and so on, unique within one Channels. The target
    // property reads "file:type", for example "scripted.trg:0", and is empty when no file is
    // given.
    const std::string path
        = mirabo::test::writeLoopbackChannelFile(dir_.file("ch" + std::to_string(++count_) + ".chn"),
            uint16_t(port), targetFile.empty() ? "" : targetFile + ":" + std::to_string(type));
    const NCCHANNEL channel = NCSelectChannelDirectly(path.c_str(), NCSEL_NO_TABLE);
    // Throws so that a fixture cannot hand a null channel to a test.
    if (!channel)
        throw std::runtime_error("cannot select " + path);
    selected_.push_back(channel);
    return channel;
}

Script::Script()
    : module_(libraryDirectory() + "/scripted.trg")
{
    // decltype keeps each looked-up signature identical to the member pointer's type.
    push_ = module_.function<decltype(push_)>("ScriptedTrg_Push");
    taken_ = module_.function<decltype(taken_)>("ScriptedTrg_Taken");
    setState_ = module_.function<decltype(setState_)>("ScriptedTrg_SetState");
    holdRead_ = module_.function<decltype(holdRead_)>("ScriptedTrg_HoldRead");
    readState_ = module_.function<decltype(readState_)>("ScriptedTrg_ReadState");
    if (!push_ || !taken_ || !setState_ || !holdRead_ || !readState_)
        throw std::runtime_error("scripted.trg lacks its controls");
}

void Script::push(NCCHANNEL channel, const std::string& bytes)
{
    push_(channel, bytes.data(), int32_t(bytes.size()));
}

void Script::failRead(NCCHANNEL channel)
{
    // A null pointer with length -1 queues a failed read rather than bytes (see
    // FailedReadEndsTheTick).
    push_(channel, nullptr, -1);
}

std::string Script::written(NCCHANNEL channel)
{
    // The zeroed buffer yields an empty string if nothing is written. The last argument of taken_
    // selects written bytes (0) or the call log (1).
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

void Script::holdNextRead(NCCHANNEL channel)
{
    holdRead_(channel, 1);
}

void Script::releaseRead(NCCHANNEL channel)
{
    holdRead_(channel, 0);
}

bool Script::readHeld(NCCHANNEL channel)
{
    // Selector 0 of readState_ asks whether a read is held; selector 1 is used for the overlap
    // count.
    return readState_(channel, 0) == 1;
}

int Script::overlappingReads(NCCHANNEL channel)
{
    return readState_(channel, 1);
}

bool serveUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    QTimer wake;
    // The single-shot timer ensures WaitForMoreEvents returns by the deadline even if no other
    // event arrives.
    wake.setSingleShot(true);
    wake.start(timeout);
    // Messages already queued are served before done() is first checked.
    msgwnd_process_pending();
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QEventLoop().processEvents(QEventLoop::WaitForMoreEvents);
        msgwnd_process_pending();
    }
    // Checked once more, so a condition met on the last pass still counts after the deadline.
    return done();
}

}  // namespace mirabo::mml::test
