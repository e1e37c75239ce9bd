/*
 * Checks the server's host key against the session's known_hosts file and builds the refusal
 * messages. verifyHostKey takes libssh's verdict. For an unknown host it either stores the key or
 * refuses it, giving the fingerprint and the exact line to add. A changed key, or one of another
 * type than the stored one, is refused in every case. The helpers copy libssh-allocated strings
 * into std::string and free them, returning placeholder or empty text rather than failing, since
 * they only feed messages.
 */
#include "drivers/ssh/ssh_host_key.h"

#include <string>

#include "drivers/ssh/ssh_errors.h"

namespace mirabo::ssh {

namespace {

using mirabo::drivers::kCategoryOther;
using mirabo::drivers::kCategorySettings;

std::string takeString(char* text)
{
    std::string copy = text ? text : "";
    ssh_string_free_char(text);
    return copy;
}

std::string knownHostsFile(ssh_session session)
{
    char* file = nullptr;
    return ssh_options_get(session, SSH_OPTIONS_KNOWNHOSTS, &file) == SSH_OK ? takeString(file) : "";
}

// "SHA256:..." as OpenSSH prints it.
std::string fingerprint(ssh_session session)
{
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session, &key) != SSH_OK)
        return "unknown fingerprint";
    unsigned char* hash = nullptr;
    size_t length = 0;
    std::string text = "unknown fingerprint";
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) == 0) {
        text = takeString(ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length));
        ssh_clean_pubkey_hash(&hash);
    }
    ssh_key_free(key);
    return text;
}

std::string knownHostsLine(ssh_session session)
{
    char* line = nullptr;
    if (ssh_session_export_known_hosts_entry(session, &line) != SSH_OK)
        return "";
    std::string text = takeString(line);
    // Trailing line breaks are stripped so the line fits inside the one-line message.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

std::string serverName(ssh_session session)
{
    char* host = nullptr;
    // Stays 22 if the port cannot be read.
    unsigned int port = 22;
    ssh_options_get_port(session, &port);
    const std::string name
        = ssh_options_get(session, SSH_OPTIONS_HOST, &host) == SSH_OK ? takeString(host) : "";
    return name + ":" + std::to_string(port);
}

}  // namespace

bool verifyHostKey(ssh_session session, bool acceptNew, mirabo::drivers::DriverError& error)
{
    const std::string file = knownHostsFile(session);
    switch (ssh_session_is_known_server(session)) {
    case SSH_KNOWN_HOSTS_OK:
        return true;
    case SSH_KNOWN_HOSTS_CHANGED:
    // OTHER means the host is known with a key of a different type, refused like a changed key.
    case SSH_KNOWN_HOSTS_OTHER:
        error.set(kHostKeyChanged, kCategoryOther,
            "The host key of " + serverName(session) + " has changed (now " + fingerprint(session)
                + "): refused. If the server really has a new key, remove its old line from " + file);
        return false;
    case SSH_KNOWN_HOSTS_NOT_FOUND:
    // UNKNOWN means the known_hosts file itself is missing, handled like a host missing from it.
    case SSH_KNOWN_HOSTS_UNKNOWN:
        if (!acceptNew) {
            error.set(kHostKeyUnknown, kCategorySettings,
                "The host key of " + serverName(session) + " is not known (" + fingerprint(session)
                    + "). To trust it, add this line to " + file + ": " + knownHostsLine(session)
                    + " (or set ssh.accept_new=\"yes\" to store new keys)");
            return false;
        }
        // Writes the key to the known_hosts file set on the session.
        if (ssh_session_update_known_hosts(session) != SSH_OK) {
            error.set(kHostKeyCheck, kCategoryOther,
                "Cannot store the host key of " + serverName(session) + " in " + file + ": "
                    + ssh_get_error(session));
            return false;
        }
        return true;
    case SSH_KNOWN_HOSTS_ERROR:
        // Errors fall through to the generic check failure below.
        break;
    }
    error.set(kHostKeyCheck, kCategoryOther,
        "Cannot check the host key of " + serverName(session) + " against " + file + ": "
            + ssh_get_error(session));
    return false;
}

}  // namespace mirabo::ssh
