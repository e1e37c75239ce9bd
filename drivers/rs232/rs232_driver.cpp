// rs232.prt: a channel's port on a serial line (protocol 0) or through a
// Hayes modem on a serial line (protocol 1). Settings: serial_settings.h.

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

#include "drivers/common/channel_text.h"
#include "drivers/common/driver_error.h"
#include "drivers/common/settings_page.h"
#include "drivers/rs232/modem_responses.h"
#include "drivers/rs232/serial_settings.h"
#include "platform/msgwnd.h"
#include "trelan_protocol.h"

namespace {

using mirabo::drivers::kCategoryOther;
using mirabo::drivers::kCategorySettings;
using Clock = std::chrono::steady_clock;

// The values of protocolIndex; PROTOCOLInfo and PROTOCOLStartUp accept only these two.
enum Variant : int32_t { kSerial = 0, kModem = 1 };

// The driver's own error codes (PROTOCOLError).
enum Code : uint32_t {
    kNotOpen = 1,
    kSettings = 2,
    kDevice = 3,
    kWrite = 4,
    kRead = 5,
    kClosedByPeer = 6,
    kDialFailed = 7,
    kNoAnswer = 8,
};

// The wait for OK after the init command and after ATH0; the dial command waits connectTimeoutMs
// instead.
constexpr long kCommandTimeoutMs = 5000;

// Per-channel state, created by PROTOCOLStartUp and kept in record->driverData until
// PROTOCOLShutdown; fd is -1 whenever the line is not open.
struct Line {
    int fd = -1;
    bool modem = false;
    mirabo::rs232::SerialSettings settings;
    mirabo::rs232::ModemResponses responses;  // watched while connected, for NO CARRIER
    std::string pending;                      // data that arrived with a result code
    // Set once the far end is gone or the modem was hung up; writes then fail and reads past
    // pending fail without touching the device, and PROTOCOLState reports 0.
    bool peerClosed = false;
    mirabo::drivers::DriverError error;
};

Line* lineOf(COMMCHANNEL* record)
{
    return record ? static_cast<Line*>(record->driverData) : nullptr;
}

// Writes every byte to the non-blocking descriptor. A partial write continues where it stopped,
// EINTR retries, and a full output buffer waits up to a second for room before trying again. Any
// other failure records kWrite and gives false.
bool writeAll(Line& line, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(line.fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{line.fd, POLLOUT, 0};
            ::poll(&p, 1, 1000);
            continue;
        }
        line.error.set(kWrite, kCategoryOther,
            mirabo::drivers::systemError("Cannot write to " + line.settings.device, errno));
        return false;
    }
    return true;
}

// A terminal in raw mode reads 0 bytes when none wait: only a hang-up on
// the line tells that nothing will come any more.
bool hungUp(const Line& line)
{
    pollfd p{line.fd, POLLIN, 0};
    return ::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR));
}

// Reads what the modem says until a result code or the timeout; data after
// the result code line is kept for the first read of the session.
std::optional<mirabo::rs232::ModemEvent> awaitResult(Line& line, long timeoutMs)
{
    // The deadline is fixed once, so bytes that are not a result code, such as the command's echo,
    // do not extend the wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    mirabo::rs232::ModemResponses responses;
    char buffer[256];
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return std::nullopt;
        pollfd p{line.fd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0)
            continue;
        const ssize_t n = ::read(line.fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // A zero-byte read ends the wait only when the line has hung up. Otherwise the empty chunk
        // is fed and the loop polls again.
        if (n < 0 || (n == 0 && hungUp(line)))
            return std::nullopt;
        std::size_t used = 0;
        if (auto event = responses.feed(std::string_view(buffer, std::size_t(n)), used)) {
            // Bytes after the result code's line ending go to pending for PROTOCOLRead, e.g. the
            // first data that arrived in the same read as CONNECT.
            line.pending.assign(buffer + used, std::size_t(n) - used);
            return event;
        }
    }
}

// Sends one command line ended by CR and succeeds only if the first result code is the wanted one.
// A timeout records kNoAnswer. Any other code records kDialFailed with the modem's whole line,
// e.g. BUSY after the dial.
bool command(Line& line, const std::string& text, long timeoutMs, mirabo::rs232::ModemResult wanted)
{
    if (!writeAll(line, text + "\r"))
        return false;
    const auto event = awaitResult(line, timeoutMs);
    if (!event) {
        line.error.set(kNoAnswer, kCategoryOther, "The modem did not answer \"" + text + "\" in time");
        return false;
    }
    if (event->result != wanted) {
        line.error.set(
            kDialFailed, kCategoryOther, "The modem answered " + event->line + " to \"" + text + "\"");
        return false;
    }
    return true;
}

void sleepMs(long ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Back to command mode and hang up; the device closing drops DTR as well.
void hangUp(Line& line)
{
    // After a lost carrier or an earlier hang-up, there is nothing to send the escape to.
    if (line.peerClosed)
        return;
    // Hayes escape: a guard time of silence, then "+++" alone, then silence again. The modem's
    // answer to the escape is awaited but not checked.
    sleepMs(line.settings.guardMs);
    if (!writeAll(line, "+++"))
        return;
    sleepMs(line.settings.guardMs);
    awaitResult(line, line.settings.guardMs + 1000);
    // Failures here only set line.error; hangUp reports nothing to its caller.
    command(line, "ATH0", kCommandTimeoutMs, mirabo::rs232::ModemResult::Ok);
    line.pending.clear();
}

// Leaves Line ready for another PROTOCOLOpen: the settings and the last error stay, while the
// descriptor and the session state go.
void closeLine(Line& line)
{
    if (line.fd >= 0)
        ::close(line.fd);
    line.fd = -1;
    line.pending.clear();
    line.peerClosed = false;
    line.responses.reset();
}

void farEndClosed(COMMCHANNEL* record, Line& line)
{
    // Guards the closed event so it is posted only once until closeLine clears the flag.
    if (line.peerClosed)
        return;
    line.peerClosed = true;
    line.error.set(
        kClosedByPeer, kCategoryOther, line.modem ? "The modem lost the carrier" : "The serial line closed");
    msgwnd_post(record->notify, PROTOCOL_EVENT_MESSAGE, PROTOCOL_EVENT_CLOSED, intptr_t(record->channel));
}

// Hands out pending bytes before any new read, at most size at a time; the rest stays for the next
// call.
int32_t takePending(Line& line, void* buffer, uint32_t size)
{
    const std::size_t n = std::min<std::size_t>(size, line.pending.size());
    std::memcpy(buffer, line.pending.data(), n);
    line.pending.erase(0, n);
    return int32_t(n);
}

}  // namespace

extern "C" {

PROTOCOL_API int32_t PROTOCOLInfo(PROTOCOLINFO* info, int32_t protocolIndex)
{
    if (!info)
        return 0;
    switch (protocolIndex) {
    case kSerial:
        info->name = "Serial line (RS-232)";
        return 1;
    case kModem:
        info->name = "Hayes modem (RS-232)";
        return 1;
    default:
        return 0;
    }
}

PROTOCOL_API int32_t PROTOCOLStartUp(COMMCHANNEL* record)
{
    // A record that already has driver data is refused, so a second start-up cannot replace the
    // first Line.
    if (!record || record->driverData
        || (record->protocolIndex != kSerial && record->protocolIndex != kModem))
        return 0;
    auto* line = new Line;
    line->modem = record->protocolIndex == kModem;
    record->driverData = line;
    return 1;
}

PROTOCOL_API int32_t PROTOCOLShutdown(COMMCHANNEL* record)
{
    Line* line = lineOf(record);
    if (!line)
        return 0;
    closeLine(*line);
    delete line;
    record->driverData = nullptr;
    return 1;
}

PROTOCOL_API int32_t PROTOCOLOpen(COMMCHANNEL* record, uint32_t)
{
    Line* line = lineOf(record);
    if (!line)
        return 0;
    // A reopen first drops any earlier descriptor; the settings are parsed anew from the
    // parameters every time.
    closeLine(*line);
    const mirabo::rs232::SettingsResult parsed
        = mirabo::rs232::parseSettings(mirabo::drivers::protocolParams(*record), line->modem);
    if (!parsed.settings) {
        line->error.set(kSettings, kCategorySettings, parsed.problem);
        return 0;
    }
    line->settings = *parsed.settings;
    // O_NONBLOCK keeps open from waiting for carrier on a modem line; O_NOCTTY keeps the device
    // from becoming the process's controlling terminal.
    line->fd = ::open(line->settings.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (line->fd < 0) {
        line->error.set(kDevice, kCategorySettings,
            mirabo::drivers::systemError("Cannot open " + line->settings.device, errno));
        return 0;
    }
    termios tio{};
    // If any of the three steps fails, the device is closed again, so fd is -1 after every failed
    // open.
    if (::tcgetattr(line->fd, &tio) != 0 || !mirabo::rs232::applySettings(line->settings, line->modem, tio)
        || ::tcsetattr(line->fd, TCSANOW, &tio) != 0) {
        line->error.set(kDevice, kCategorySettings,
            mirabo::drivers::systemError(
                "Cannot set up " + line->settings.device + " as a serial line", errno));
        closeLine(*line);
        return 0;
    }
    if (line->modem) {
        const mirabo::rs232::SerialSettings& s = line->settings;
        // Init must answer OK within five seconds, then the dial must answer CONNECT within the
        // configured timeout. Silence or any other answer closes the line without hanging up.
        if (!command(*line, s.init, kCommandTimeoutMs, mirabo::rs232::ModemResult::Ok)
            || !command(*line, s.dial + s.number, s.connectTimeoutMs, mirabo::rs232::ModemResult::Connect)) {
            closeLine(*line);
            return 0;
        }
    }
    return 1;
}

PROTOCOL_API int32_t PROTOCOLClose(COMMCHANNEL* record, uint32_t)
{
    Line* line = lineOf(record);
    if (!line)
        return 0;
    // Only a modem line is hung up before closing; a plain serial line is simply closed.
    if (line->fd >= 0 && line->modem)
        hangUp(*line);
    closeLine(*line);
    return 1;
}

PROTOCOL_API int32_t PROTOCOLHangupConnection(COMMCHANNEL* record)
{
    Line* line = lineOf(record);
    if (!line)
        return 0;
    if (!line->modem || line->fd < 0) {
        line->error.set(kNotOpen, kCategoryOther, "There is no modem connection to hang up");
        return 0;
    }
    hangUp(*line);
    // The device stays open, but the channel now counts as closed, so writes and reads fail until
    // the next open.
    line->peerClosed = true;
    return 1;
}

PROTOCOL_API int32_t PROTOCOLConfigInfo(COMMCHANNEL* record, char* text, uint32_t size)
{
    Line* line = lineOf(record);
    if (!line || line->fd < 0 || !text || size == 0)
        return 0;
    const mirabo::rs232::SerialSettings& s = line->settings;
    const char parity = s.parity == mirabo::rs232::Parity::None ? 'N'
        : s.parity == mirabo::rs232::Parity::Even               ? 'E'
                                                                : 'O';
    std::string description = (line->modem ? "modem " : "serial ") + s.device + " " + std::to_string(s.speed)
        + " " + std::to_string(s.dataBits) + parity + std::to_string(s.stopBits);
    if (line->modem)
        description += " dialled " + s.number;
    // The text and its terminating zero must fit, or nothing is written. E.g. "serial /dev/ttyS0
    // 9600 8N1" needs 27 bytes.
    if (description.size() + 1 > size)
        return 0;
    std::memcpy(text, description.c_str(), description.size() + 1);
    return 1;
}

PROTOCOL_API uint32_t PROTOCOLError(COMMCHANNEL* record, uint32_t* category, char* text, uint32_t size)
{
    Line* line = lineOf(record);
    return line ? line->error.report(category, text, size) : 0;
}

PROTOCOL_API int32_t PROTOCOLState(COMMCHANNEL* record)
{
    Line* line = lineOf(record);
    return line && line->fd >= 0 && !line->peerClosed ? 1 : 0;
}

PROTOCOL_API int32_t PROTOCOLWrite(COMMCHANNEL* record, const void* bytes, uint32_t count)
{
    Line* line = lineOf(record);
    if (!line)
        return 0;
    // After the far end has closed, the kClosedByPeer error already set stays the one reported.
    if (line->fd < 0 || line->peerClosed) {
        if (!line->peerClosed)
            line->error.set(kNotOpen, kCategoryOther, "The serial line is not open");
        return 0;
    }
    return writeAll(*line, std::string_view(static_cast<const char*>(bytes), count)) ? 1 : 0;
}

PROTOCOL_API int32_t PROTOCOLRead(COMMCHANNEL* record, void* buffer, uint32_t size)
{
    Line* line = lineOf(record);
    if (!line || !buffer)
        return -1;
    // Pending bytes are served first, even after the far end has closed, so data that came with a
    // result code is not lost.
    if (!line->pending.empty())
        return takePending(*line, buffer, size);
    if (line->fd < 0 || line->peerClosed) {
        if (!line->peerClosed)
            line->error.set(kNotOpen, kCategoryOther, "The serial line is not open");
        return -1;
    }
    for (;;) {
        const ssize_t n = ::read(line->fd, buffer, size);
        if (n > 0) {
            if (line->modem) {
                // The bytes stay the caller's; the modem's NO CARRIER among
                // them tells that the far end went.
                std::string_view rest(static_cast<const char*>(buffer), std::size_t(n));
                std::size_t used = 0;
                // feed stops after each result line, so the loop resumes at used until every byte
                // of the chunk has been seen. A partial line carries over in responses to the next
                // read.
                while (!rest.empty()) {
                    const auto event = line->responses.feed(rest, used);
                    if (event && event->result == mirabo::rs232::ModemResult::NoCarrier)
                        farEndClosed(record, *line);
                    rest.remove_prefix(used);
                }
            }
            return int32_t(n);
        }
        if (n < 0 && errno == EINTR)
            continue;
        // No data yet, whether EAGAIN or a raw read of 0 while the line is still up, gives 0
        // rather than an error.
        if ((n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) || (n == 0 && !hungUp(*line)))
            return 0;
        // A zero read after a hang-up, or EIO, means the line is gone: the channel is marked
        // closed rather than given a read error.
        if (n == 0 || errno == EIO) {
            farEndClosed(record, *line);
            return -1;
        }
        line->error.set(kRead, kCategoryOther,
            mirabo::drivers::systemError("Cannot read from " + line->settings.device, errno));
        return -1;
    }
}

PROTOCOL_API int32_t PROTOCOLCanAddPropertyPages(COMMCHANNEL* record, PROTOCOLADDPAGEPROC addPage)
{
    if (!record || !addPage)
        return 0;
    std::vector<mirabo::drivers::PageField> fields = {
        {"&Device:", "rs232.device", {}, false},
        {"&Speed:", "rs232.speed", {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"},
            true},
        {"P&arity:", "rs232.parity", {"none", "even", "odd"}, false},
        {"D&ata bits:", "rs232.databits", {"8", "7", "6", "5"}, false},
        {"S&top bits:", "rs232.stopbits", {"1", "2"}, false},
    };
    // The modem fields are added only for protocol 1. Init, timeout, guard and flow control have
    // no field and are set only through the parameters.
    if (record->protocolIndex == kModem) {
        fields.push_back({"&Number:", "rs232.number", {}, false});
        fields.push_back({"D&ial string:", "rs232.dial", {}, false});
    }
    return mirabo::drivers::offerSettingsPage(
        record, addPage, "Serial line", "The serial line and the modem", fields);
}

}  // extern "C"
