// ssh.prt: a channel's port as an interactive shell with a terminal on an
// SSH server, over libssh.
//
// Protocol parameters (NCPROP_PROTOCOL_PARAMS index 0), all optional:
//   ssh.host         host name or address; else the channel ID's host token
//   ssh.port         1-65535; else the channel ID's port token, else 22
//   ssh.user         else the user of a "user@host" token, else the local user
//   ssh.identity     private key file (else ~/.ssh/id_ed25519, id_ecdsa, id_rsa)
//   ssh.known_hosts  known_hosts file (else ~/.ssh/known_hosts)
//   ssh.accept_new   "yes": store the key of a host not yet known
//   ssh.timeout      connect and reply timeout in milliseconds (default 10000)
//   ssh.keepalive    seconds between keepalives (default 30, 0: none)
//   ssh.term, ssh.columns, ssh.rows  the terminal (default vt100, 80 x 24)
// The password comes from login.password-file of the channel's login
// settings (LOGINPROP_SETTINGS), read as login.so reads it.

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <libssh/libssh.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "drivers/common/channel_text.h"
#include "drivers/common/driver_error.h"
#include "drivers/common/param_list.h"
#include "drivers/common/tcp_connect.h"
#include "drivers/login/password_file.h"
#include "drivers/ssh/ssh_address.h"
#include "drivers/ssh/ssh_auth.h"
#include "drivers/ssh/ssh_errors.h"
#include "drivers/ssh/ssh_host_key.h"
#include "platform/msgwnd.h"
#include "trelan_login.h"
#include "trelan_protocol.h"

namespace {

using mirabo::drivers::kCategoryOther;
using mirabo::drivers::kCategorySettings;
using namespace mirabo::ssh;
using Clock = std::chrono::steady_clock;

// Used when ssh.timeout gives no value; it bounds the TCP connect and is split into libssh's
// seconds and microseconds.
constexpr long kDefaultTimeoutMs = 10000;
// Seconds between keepalives when ssh.keepalive gives none; zero turns them off in keepAlive.
constexpr long kDefaultKeepaliveS = 30;

// Per-channel state kept in record->driverData from PROTOCOLStartUp to PROTOCOLShutdown. open
// fills session and channel, closeConnection empties them, and error holds the last failure for
// PROTOCOLError.
struct Connection {
    ssh_session session = nullptr;
    ssh_channel channel = nullptr;
    Address address;
    // Set once the far end is seen closed, so the closed event is posted once per connection;
    // cleared by closeConnection.
    bool peerClosed = false;
    std::chrono::seconds keepalive{0};
    // Time of the open or of the last keepalive, from which keepAlive measures the interval.
    Clock::time_point lastKeepalive;
    mirabo::drivers::DriverError error;
};

Connection* connectionOf(COMMCHANNEL* record)
{
    // Null for a null record or one without a StartUp, which every entry point answers with
    // failure.
    return record ? static_cast<Connection*>(record->driverData) : nullptr;
}

// Only regular files count, so a token naming a directory can still be taken as a host.
bool fileExists(const std::string& token)
{
    struct stat info { };
    return ::stat(token.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string localUser()
{
    // The effective user's account name, or empty when it has none.
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_name ? entry->pw_name : "";
}

std::string homeFolder()
{
    // HOME wins when set and non-empty, then the password database; an empty result makes the
    // default key paths start at "/.ssh/".
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string where(const Address& a)
{
    // User "u", host "srv" and port 2222 give "u@srv:2222".
    return a.user + "@" + a.host + ":" + std::to_string(a.port);
}

void closeConnection(Connection& c)
{
    // Channel before session, since the channel lives in the session. Members already null are
    // skipped, so this may run twice, as PROTOCOLOpen does.
    if (c.channel) {
        ssh_channel_close(c.channel);
        ssh_channel_free(c.channel);
    }
    if (c.session) {
        ssh_disconnect(c.session);
        ssh_free(c.session);
    }
    c.channel = nullptr;
    c.session = nullptr;
    // Clearing peerClosed lets a later connection report its own far-end close.
    c.peerClosed = false;
}

void farEndClosed(COMMCHANNEL* record, Connection& c)
{
    // Repeated reads after a close would otherwise post the event again.
    if (c.peerClosed)
        return;
    c.peerClosed = true;
    c.error.set(kClosedByPeer, kCategoryOther, "The far end closed the connection");
    // Tells the window behind record->notify that this channel closed, with the channel as the
    // message argument.
    msgwnd_post(record->notify, PROTOCOL_EVENT_MESSAGE, PROTOCOL_EVENT_CLOSED, intptr_t(record->channel));
}

// The session's options; the socket is ours (libssh closes it with the
// session) so that a missing host, a refused port and a silent one are told
// apart as telnet.prt tells them.
bool configure(Connection& c, const mirabo::drivers::ParamList& params, int fd, long timeoutMs)
{
    ssh_session s = c.session;
    const unsigned int port = c.address.port;
    // 10000 ms becomes 10 s and 0 µs; 2500 ms becomes 2 s and 500000 µs.
    const long seconds = timeoutMs / 1000;
    const long micros = (timeoutMs % 1000) * 1000;
    // Keeps libssh from reading the user's SSH config files, so only these settings decide host,
    // port and user.
    const bool no = false;
    bool ok = ssh_options_set(s, SSH_OPTIONS_HOST, c.address.host.c_str()) == 0
        && ssh_options_set(s, SSH_OPTIONS_PORT, &port) == 0
        && ssh_options_set(s, SSH_OPTIONS_USER, c.address.user.c_str()) == 0
        && ssh_options_set(s, SSH_OPTIONS_PROCESS_CONFIG, &no) == 0
        && ssh_options_set(s, SSH_OPTIONS_TIMEOUT, &seconds) == 0
        && ssh_options_set(s, SSH_OPTIONS_TIMEOUT_USEC, &micros) == 0;
    // Without ssh.known_hosts, libssh's default file is used.
    if (const auto file = params.value("ssh.known_hosts"); ok && file && !file->empty())
        ok = ssh_options_set(s, SSH_OPTIONS_KNOWNHOSTS, file->c_str()) == 0;
    // The connected socket is handed over last; ssh_connect then runs the handshake on it instead
    // of opening its own.
    ok = ok && ssh_options_set(s, SSH_OPTIONS_FD, &fd) == 0;
    if (!ok)
        c.error.set(
            kSettings, kCategorySettings, std::string("Cannot set up the SSH session: ") + ssh_get_error(s));
    return ok;
}

Credentials credentialsFor(const mirabo::drivers::ParamList& params)
{
    Credentials credentials;
    // The agent is tried when SSH_AUTH_SOCK is set and non-empty; the socket itself is not checked
    // here.
    const char* agent = std::getenv("SSH_AUTH_SOCK");
    credentials.useAgent = agent && *agent;
    if (const auto identity = params.value("ssh.identity"); identity && !identity->empty()) {
        // A named identity replaces the defaults rather than joining them, and makes a load
        // failure an error.
        credentials.identities = {*identity};
        credentials.identityRequired = true;
    } else {
        // Default keys are offered in this order, and only those that exist as regular files.
        for (const char* name : {"id_ed25519", "id_ecdsa", "id_rsa"}) {
            const std::string file = homeFolder() + "/.ssh/" + name;
            if (fileExists(file))
                credentials.identities.push_back(file);
        }
    }
    return credentials;
}

// The password file of the login settings; false with the error set when one
// is named but may not be used.
bool readPassword(const COMMCHANNEL& record, Credentials& credentials, mirabo::drivers::DriverError& error)
{
    // The login settings are a parameter list of their own; a channel without them yields an empty
    // list and so no password.
    const auto settings = mirabo::drivers::channelText(record.getProp, record.channel, LOGINPROP_SETTINGS, 0);
    const auto file = mirabo::drivers::ParamList::parse(settings.value_or("")).value("login.password-file");
    // Naming no password file is not an error: the password step is simply left out.
    if (!file || file->empty())
        return true;
    credentials.password = mirabo::login::readPasswordFile(*file);
    // An empty result stops the open before any connection is made.
    if (!credentials.password) {
        error.set(kPasswordFile, kCategorySettings,
            "The password file " + *file
                + " cannot be used: it must be a regular file in your configuration folder, belong to you "
                  "and be readable by no one else");
        return false;
    }
    return true;
}

bool openShell(Connection& c, const mirabo::drivers::ParamList& params)
{
    // Terminal type and size for the pty request, defaulting to vt100 at 80 by 24.
    const std::string term = params.value("ssh.term").value_or("vt100");
    const int columns = int(params.number("ssh.columns", 1, 10000).value_or(80));
    const int rows = int(params.number("ssh.rows", 1, 10000).value_or(24));
    c.channel = ssh_channel_new(c.session);
    // Session channel, pty and shell are requested in that order. The first refusal stops the
    // rest, and any channel already made is freed later by closeConnection.
    if (c.channel && ssh_channel_open_session(c.channel) == SSH_OK
        && ssh_channel_request_pty_size(c.channel, term.c_str(), columns, rows) == SSH_OK
        && ssh_channel_request_shell(c.channel) == SSH_OK)
        return true;
    c.error.set(kTerminal, kCategoryOther,
        "The server at " + where(c.address) + " refused a terminal session: " + ssh_get_error(c.session));
    return false;
}

bool open(COMMCHANNEL* record, Connection& c)
{
    // The raw text is parsed here for the driver's own keys and also passed to resolveAddress,
    // which parses it itself.
    const std::string paramText = mirabo::drivers::protocolParams(*record);
    const auto params = mirabo::drivers::ParamList::parse(paramText);
    const auto id = mirabo::drivers::channelText(record->getProp, record->channel, NCPROP_CHANNEL_ID, 0);
    const AddressResult target = resolveAddress(id.value_or(""), paramText, localUser(), fileExists);
    if (!target.address) {
        c.error.set(kSettings, kCategorySettings, target.problem);
        return false;
    }
    c.address = *target.address;
    Credentials credentials = credentialsFor(params);
    // Credentials and the password file are settled before any network traffic, so a settings
    // fault fails without touching the host.
    if (!readPassword(*record, credentials, c.error))
        return false;
    const long timeout = params.number("ssh.timeout", 1, 3600000).value_or(kDefaultTimeoutMs);
    c.keepalive = std::chrono::seconds(params.number("ssh.keepalive", 0, 86400).value_or(kDefaultKeepaliveS));

    // The TCP connect is done here rather than by libssh, so a failed lookup, a refused port and
    // an unanswered one get distinct codes.
    const mirabo::drivers::TcpConnection tcp
        = mirabo::drivers::connectTcp(c.address.host, c.address.port, timeout);
    if (tcp.failure == mirabo::drivers::TcpConnection::Failure::Lookup) {
        c.error.set(kLookup, kCategorySettings, tcp.text);
        return false;
    }
    if (tcp.failure == mirabo::drivers::TcpConnection::Failure::Connect) {
        // A host that answers with a refusal is up; one that does not answer
        // at all is another fault to look for.
        const bool unreachable
            = tcp.error == ETIMEDOUT || tcp.error == ENETUNREACH || tcp.error == EHOSTUNREACH;
        c.error.set(unreachable ? kUnreachable : kConnect, kCategoryOther, tcp.text);
        return false;
    }
    // Until configure hands the socket to the session, each failure must close it here.
    c.session = ssh_new();
    if (!c.session) {
        ::close(tcp.fd);
        c.error.set(kSettings, kCategoryOther, "Cannot create an SSH session");
        return false;
    }
    if (!configure(c, params, tcp.fd, timeout)) {
        ::close(tcp.fd);
        return false;
    }
    // From here the socket belongs to the session, so a failure just returns and PROTOCOLOpen's
    // closeConnection releases both.
    if (ssh_connect(c.session) != SSH_OK) {
        c.error.set(kHandshake, kCategoryOther,
            "No SSH handshake with " + c.address.host + ":" + std::to_string(c.address.port) + ": "
                + ssh_get_error(c.session));
        return false;
    }
    const auto acceptNew = params.value("ssh.accept_new");
    // Host key, then login, then shell: the && chain stops at the first false, leaving that step's
    // error in c.error, and no credential is sent to an unverified host.
    const bool ok = verifyHostKey(c.session, acceptNew && *acceptNew == "yes", c.error)
        && authenticate(c.session, credentials, where(c.address), c.error) && openShell(c, params);
    // The password copy is wiped whether or not the login worked; explicit_bzero is not optimized
    // away.
    if (credentials.password)
        explicit_bzero(credentials.password->data(), credentials.password->size());
    // Set on every path; it only matters once a channel is open.
    c.lastKeepalive = Clock::now();
    return ok;
}

void keepAlive(Connection& c)
{
    // With a 30 s interval, a read 29 s after the last keepalive does nothing, and one at 31 s
    // sends one and restarts the count.
    if (c.keepalive.count() == 0 || Clock::now() - c.lastKeepalive < c.keepalive)
        return;
    c.lastKeepalive = Clock::now();
    // Traffic the server drops keeps firewalls and idle timers from closing
    // a quiet session.
    ssh_send_ignore(c.session, "");
}

bool isOpen(const Connection& c)
{
    // A channel exists only after openShell made one, and a failed open frees it again.
    return c.channel && !c.peerClosed;
}

bool checkOpen(Connection& c)
{
    if (isOpen(c))
        return true;
    // After a far-end close, the kClosedByPeer error is kept rather than replaced.
    if (!c.peerClosed)
        c.error.set(kNotOpen, kCategoryOther, "The connection is not open");
    return false;
}

}  // namespace

extern "C" {

PROTOCOL_API int32_t PROTOCOLInfo(PROTOCOLINFO* info, int32_t protocolIndex)
{
    // Only index 0 exists: the driver offers a single protocol.
    if (!info || protocolIndex != 0)
        return 0;
    info->name = "SSH (terminal session)";
    return 1;
}

PROTOCOL_API int32_t PROTOCOLStartUp(COMMCHANNEL* record)
{
    // A record already holding a Connection is refused, so a second StartUp leaves the first in
    // place.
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
    // Any earlier connection is dropped first, so Open on an open channel reconnects.
    closeConnection(*c);
    if (open(record, *c))
        return 1;
    // A failed open can leave a session or channel behind; they are released here while c.error
    // keeps the reason.
    closeConnection(*c);
    return 0;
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
    // Only a channel from a successful open is described.
    if (!c || !c->channel || !text || size == 0)
        return 0;
    const std::string description = "ssh " + where(c->address);
    // The text and its NUL must fit: "ssh u@srv:22" needs a size of 13.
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
    // 1 while a shell channel is open and the far end has not closed it.
    return c && isOpen(*c) ? 1 : 0;
}

PROTOCOL_API int32_t PROTOCOLWrite(COMMCHANNEL* record, const void* bytes, uint32_t count)
{
    Connection* c = connectionOf(record);
    if (!c || !checkOpen(*c))
        return 0;
    const char* data = static_cast<const char*>(bytes);
    uint32_t sent = 0;
    // ssh_channel_write may take fewer bytes than asked, so it repeats until all are sent; a
    // failure after a partial send still returns 0.
    while (sent < count) {
        const int n = ssh_channel_write(c->channel, data + sent, count - sent);
        if (n == SSH_ERROR) {
            c->error.set(kWrite, kCategoryOther,
                std::string("Cannot write to the connection: ") + ssh_get_error(c->session));
            return 0;
        }
        // Nothing taken within the timeout: the far end stopped reading.
        if (n == 0) {
            c->error.set(kWrite, kCategoryOther, "Cannot write to the connection: the far end takes no data");
            return 0;
        }
        sent += uint32_t(n);
    }
    return 1;
}

PROTOCOL_API int32_t PROTOCOLRead(COMMCHANNEL* record, void* buffer, uint32_t size)
{
    Connection* c = connectionOf(record);
    // -1 means an error or a closed connection, 0 no data yet, and a positive value is the byte
    // count.
    if (!c || !buffer)
        return -1;
    if (!checkOpen(*c))
        return -1;
    // Keepalives are sent only from here, at most one per read.
    keepAlive(*c);
    // A terminal session merges both streams; a server may still use the
    // second one for its messages.
    const int out = ssh_channel_read_nonblocking(c->channel, buffer, size, 0);
    if (out > 0)
        return out;
    // The second stream is read only when the first had nothing; a negative result from the first
    // skips it and is handled below.
    const int err = out == 0 ? ssh_channel_read_nonblocking(c->channel, buffer, size, 1) : out;
    if (err > 0)
        return err;
    // EOF, a closed channel or a dropped session all count as a far-end close.
    if (err == SSH_EOF || ssh_channel_is_closed(c->channel) || !ssh_is_connected(c->session)) {
        farEndClosed(record, *c);
        return -1;
    }
    if (err == SSH_ERROR) {
        c->error.set(kRead, kCategoryOther,
            std::string("Cannot read from the connection: ") + ssh_get_error(c->session));
        return -1;
    }
    // Nothing waiting yet; the caller reads again later.
    return 0;
}

}  // extern "C"
