// telnet.prt: a channel's port as a telnet connection over TCP.
//
// Protocol parameters (NCPROP_PROTOCOL_PARAMS index 0), all optional:
//   telnet.host     host name or address; else the channel ID's host token
//   telnet.port     1-65535; else the channel ID's port token, else 23
//   telnet.timeout  connect timeout in milliseconds (default 10000); also the
//                   longest a write waits for an exchange that stopped reading

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "drivers/common/channel_text.h"
#include "drivers/common/driver_error.h"
#include "drivers/common/param_list.h"
#include "drivers/common/settings_page.h"
#include "drivers/common/tcp_connect.h"
#include "drivers/telnet/telnet_address.h"
#include "drivers/telnet/telnet_codec.h"
#include "platform/msgwnd.h"
#include "trelan_protocol.h"

namespace {

using mirabo::drivers::kCategoryOther;
using mirabo::drivers::kCategorySettings;

// The driver's own error codes (PROTOCOLError).
enum Code : uint32_t {
    // Only kSettings and kLookup are reported under kCategorySettings (in PROTOCOLOpen); every
    // other code goes with kCategoryOther.
    kNotOpen = 1,
    kSettings = 2,
    kLookup = 3,
    kConnect = 4,
    kWrite = 5,
    kRead = 6,
    kClosedByPeer = 7,
};

// Bounds both the connect and each sendAll call; PROTOCOLOpen replaces it with telnet.timeout when
// that number parses within 1 to 3600000.
constexpr long kDefaultTimeoutMs = 10000;
constexpr std::size_t kReadAhead = 65536;

// One per channel, held in record->driverData from PROTOCOLStartUp until PROTOCOLShutdown; fd of
// -1 means no socket is open.
struct Connection {
    int fd = -1;
    mirabo::telnet::Codec codec;
    mirabo::telnet::Address address;
    std::string pending;        // decoded data the caller's buffer had no room for
    std::size_t pendingAt = 0;  // how much of it the caller has taken
    std::vector<char> raw;      // bytes as they came off the socket
    // Set only by farEndClosed and cleared by closeConnection, so the closed event is posted once
    // per connection.
    bool peerClosed = false;
    long timeoutMs = kDefaultTimeoutMs;
    // The last failure, kept across closeConnection so PROTOCOLError can still report why an open
    // or write failed.
    mirabo::drivers::DriverError error;
};

Connection* connectionOf(COMMCHANNEL* record)
{
    return record ? static_cast<Connection*>(record->driverData) : nullptr;
}

// Handed to resolveAddress as its file test; true only when stat succeeds and the path is a
// regular file, so directories and missing paths give false.
bool fileExists(const std::string& token)
{
    struct stat info { };
    return ::stat(token.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Sends everything or fails; an exchange that stops reading fails the send
// once `timeoutMs` passed without room for more (ETIMEDOUT), rather than
// holding the caller for ever.
bool sendAll(int fd, const std::string& bytes, long timeoutMs, int& err)
{
    std::size_t sent = 0;
    // The deadline is fixed once, so the timeout bounds the whole send: with 10000 ms, a first
    // wait of 6000 ms leaves at most about 4000 for the rest.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL makes a closed peer fail with EPIPE instead of raising SIGPIPE in the
        // process.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd p{fd, POLLOUT, 0};
            // When no time is left, poll is skipped and ready stays 0, which fails with ETIMEDOUT
            // below.
            const int ready = left.count() > 0 ? ::poll(&p, 1, int(left.count())) : 0;
            if (ready < 0 && errno != EINTR) {
                err = errno;
                return false;
            }
            if (ready == 0) {
                err = ETIMEDOUT;
                return false;
            }
            // Room appeared, or poll was interrupted by a signal: retry the send, with the
            // remaining time recomputed.
            continue;
        }
        // A send that returns 0 sets no errno, so it is reported as EPIPE.
        err = n < 0 ? errno : EPIPE;
        return false;
    }
    return true;
}

// Leaves codec, address, timeout and error as they are; unread decoded data is dropped, and
// clearing peerClosed makes later reads and writes report kNotOpen.
void closeConnection(Connection& c)
{
    if (c.fd >= 0)
        ::close(c.fd);
    c.fd = -1;
    c.pending.clear();
    c.pendingAt = 0;
    c.peerClosed = false;
}

// Later calls return at once, so repeated reads after the close neither post the event again nor
// overwrite kClosedByPeer.
void farEndClosed(COMMCHANNEL* record, Connection& c)
{
    if (c.peerClosed)
        return;
    c.peerClosed = true;
    c.error.set(kClosedByPeer, kCategoryOther, "The far end closed the connection");
    msgwnd_post(record->notify, PROTOCOL_EVENT_MESSAGE, PROTOCOL_EVENT_CLOSED, intptr_t(record->channel));
}

// Copies min(size, what is left): 500 pending bytes read with size 200 come out as 200, 200, then
// 100, after which the buffer is emptied for the next receive.
int32_t takePending(Connection& c, void* buffer, uint32_t size)
{
    const std::size_t n = std::min<std::size_t>(size, c.pending.size() - c.pendingAt);
    std::memcpy(buffer, c.pending.data() + c.pendingAt, n);
    c.pendingAt += n;
    if (c.pendingAt == c.pending.size()) {
        c.pending.clear();
        c.pendingAt = 0;
    }
    return int32_t(n);
}

}  // namespace

extern "C" {

PROTOCOL_API int32_t PROTOCOLInfo(PROTOCOLINFO* info, int32_t protocolIndex)
{
    if (!info || protocolIndex != 0)
        return 0;
    info->name = "Telnet (TCP/IP)";
    return 1;
}

// Refuses a record that already has driver data, so an existing Connection is never replaced and
// leaked.
PROTOCOL_API int32_t PROTOCOLStartUp(COMMCHANNEL* record)
{
    if (!record || record->driverData)
        return 0;
    record->driverData = new Connection;
    return 1;
}

PROTOCOL_API int32_t PROTOCOLShutdown(COMMCHANNEL* record)
{
    Connection* c = connectionOf(record);
    if (!c)
        return 0;
    closeConnection(*c);
    delete c;
    record->driverData = nullptr;
    return 1;
}

PROTOCOL_API int32_t PROTOCOLOpen(COMMCHANNEL* record, uint32_t)
{
    Connection* c = connectionOf(record);
    if (!c)
        return 0;
    // Reopening drops any earlier socket and its pending data before the new address is worked
    // out.
    closeConnection(*c);
    const std::string params = mirabo::drivers::protocolParams(*record);
    const auto id = mirabo::drivers::channelText(record->getProp, record->channel, NCPROP_CHANNEL_ID, 0);
    const mirabo::telnet::AddressResult where
        = mirabo::telnet::resolveAddress(id.value_or(""), params, fileExists);
    if (!where.address) {
        c->error.set(kSettings, kCategorySettings, where.problem);
        return 0;
    }
    const long timeout = mirabo::drivers::ParamList::parse(params)
                             .number("telnet.timeout", 1, 3600000)
                             .value_or(kDefaultTimeoutMs);
    c->address = *where.address;
    c->timeoutMs = timeout;
    const mirabo::drivers::TcpConnection tcp
        = mirabo::drivers::connectTcp(c->address.host, c->address.port, timeout);
    if (tcp.failure != mirabo::drivers::TcpConnection::Failure::None) {
        // A failed name lookup is filed as a settings problem, since the host came from the ID or
        // parameters; other connect failures are not.
        const bool lookup = tcp.failure == mirabo::drivers::TcpConnection::Failure::Lookup;
        c->error.set(lookup ? kLookup : kConnect, lookup ? kCategorySettings : kCategoryOther, tcp.text);
        return 0;
    }
    c->fd = tcp.fd;
    // A fresh codec so option state from an earlier session never carries into this one.
    c->codec = mirabo::telnet::Codec();
    int err = 0;
    // The greeting goes out right after connecting; if it fails the socket is closed, so
    // PROTOCOLState reports 0.
    if (!sendAll(c->fd, c->codec.greeting(), c->timeoutMs, err)) {
        c->error.set(
            kWrite, kCategoryOther, mirabo::drivers::systemError("Cannot write to the connection", err));
        closeConnection(*c);
        return 0;
    }
    return 1;
}

PROTOCOL_API int32_t PROTOCOLClose(COMMCHANNEL* record, uint32_t)
{
    Connection* c = connectionOf(record);
    if (!c)
        return 0;
    closeConnection(*c);
    return 1;
}

PROTOCOL_API int32_t PROTOCOLHangupConnection(COMMCHANNEL* record)
{
    return PROTOCOLClose(record, 0);
}

PROTOCOL_API int32_t PROTOCOLConfigInfo(COMMCHANNEL* record, char* text, uint32_t size)
{
    Connection* c = connectionOf(record);
    if (!c || c->fd < 0 || !text || size == 0)
        return 0;
    const std::string description = "telnet " + c->address.host + ":" + std::to_string(c->address.port);
    // Needs room for the text and its NUL: "telnet a:23" is 11 characters and needs size 12 or
    // more; otherwise nothing is written.
    if (description.size() + 1 > size)
        return 0;
    std::memcpy(text, description.c_str(), description.size() + 1);
    return 1;
}

PROTOCOL_API uint32_t PROTOCOLError(COMMCHANNEL* record, uint32_t* category, char* text, uint32_t size)
{
    Connection* c = connectionOf(record);
    if (!c)
        return 0;
    return c->error.report(category, text, size);
}

PROTOCOL_API int32_t PROTOCOLState(COMMCHANNEL* record)
{
    Connection* c = connectionOf(record);
    // 1 only while a socket is open and no close by the far end has been seen.
    return c && c->fd >= 0 && !c->peerClosed ? 1 : 0;
}

PROTOCOL_API int32_t PROTOCOLWrite(COMMCHANNEL* record, const void* bytes, uint32_t count)
{
    Connection* c = connectionOf(record);
    if (!c)
        return 0;
    // After the far end closed, kClosedByPeer is kept rather than replaced by kNotOpen.
    if (c->fd < 0 || c->peerClosed) {
        if (!c->peerClosed)
            c->error.set(kNotOpen, kCategoryOther, "The connection is not open");
        return 0;
    }
    std::string wire;
    // Escaping can lengthen the data, so wire may hold more than count bytes; 1 is returned only
    // when all of it went out.
    c->codec.send(std::string_view(static_cast<const char*>(bytes), count), wire);
    int err = 0;
    if (!sendAll(c->fd, wire, c->timeoutMs, err)) {
        c->error.set(
            kWrite, kCategoryOther, mirabo::drivers::systemError("Cannot write to the connection", err));
        return 0;
    }
    return 1;
}

PROTOCOL_API int32_t PROTOCOLRead(COMMCHANNEL* record, void* buffer, uint32_t size)
{
    Connection* c = connectionOf(record);
    if (!c || !buffer)
        return -1;
    // Decoded data is served before the socket state is checked, so data that arrived before the
    // far end closed is still handed out first.
    if (!c->pending.empty())
        return takePending(*c, buffer, size);
    if (c->fd < 0 || c->peerClosed) {
        if (!c->peerClosed)
            c->error.set(kNotOpen, kCategoryOther, "The connection is not open");
        return -1;
    }
    // A caller reads a few hundred bytes at a time, and a system call for
    // each would cost more than all the rest of the reading: one receive
    // takes what the socket holds, up to kReadAhead, and the calls after it
    // are served from the decoded rest.
    c->raw.resize(kReadAhead);
    for (;;) {
        const ssize_t n = ::recv(c->fd, c->raw.data(), c->raw.size(), 0);
        // recv returning 0 is an orderly close by the far end.
        if (n == 0) {
            farEndClosed(record, *c);
            return -1;
        }
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Nothing to read yet: 0 tells the caller there is no data and no error.
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return 0;
            // A reset is handled like an orderly close, so the caller gets the closed event either
            // way.
            if (errno == ECONNRESET) {
                farEndClosed(record, *c);
                return -1;
            }
            c->error.set(kRead, kCategoryOther,
                mirabo::drivers::systemError("Cannot read from the connection", errno));
            return -1;
        }
        std::string reply;
        // pending is empty here, checked above, so decoded data starts at its beginning;
        // negotiation answers collect separately in reply.
        c->codec.receive(std::string_view(c->raw.data(), std::size_t(n)), c->pending, reply);
        int err = 0;
        // Answers go out before data is returned; if they fail, any decoded data stays in pending
        // for the next call.
        if (!reply.empty() && !sendAll(c->fd, reply, c->timeoutMs, err)) {
            c->error.set(
                kWrite, kCategoryOther, mirabo::drivers::systemError("Cannot write to the connection", err));
            return -1;
        }
        if (!c->pending.empty())
            return takePending(*c, buffer, size);
        // Only negotiation arrived: look for data once more without waiting.
    }
}

PROTOCOL_API int32_t PROTOCOLCanAddPropertyPages(COMMCHANNEL* record, PROTOCOLADDPAGEPROC addPage)
{
    if (!record || !addPage)
        return 0;
    // Offers two fields on a "Telnet" page, bound to telnet.host and telnet.port.
    return mirabo::drivers::offerSettingsPage(record, addPage, "Telnet", "Where the telnet connection leads",
        {{"&Host:", "telnet.host", {}, false}, {"&Port:", "telnet.port", {}, true}});
}

}  // extern "C"
