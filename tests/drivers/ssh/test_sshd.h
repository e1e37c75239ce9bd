#pragma once

// A real OpenSSH server for the tests: sshd on 127.0.0.1 on a free port,
// with its own configuration, host key, client keys and authorized_keys in
// a temporary folder, whose forced command is mml-sim on its terminal.
//
// Run by root (as CI does), sshd runs in a mount namespace of its own: its
// privilege separation folder is a private /run/sshd, and its /etc/shadow a
// copy in which the test user has a password of the test's choosing, so
// that password logins are tried against the real password checks without
// touching the system's accounts.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/process.h"
#include "tests/support/temp_dir.h"

namespace mirabo::ssh::test {

struct SshdOptions {
    bool password = false;             // PasswordAuthentication (shadow)
    bool keyboardInteractive = false;  // KbdInteractiveAuthentication (PAM)
    int maxAuthTries = 6;
    std::vector<std::string> simulatorOptions;  // after mml-sim --stdio
};

class TestSshd {
public:
    explicit TestSshd(const SshdOptions& options = {});
    ~TestSshd();
    TestSshd(const TestSshd&) = delete;
    TestSshd& operator=(const TestSshd&) = delete;

    uint16_t port() const { return port_; }
    // A key in authorized_keys, and one the server does not know.
    std::string key() const { return dir_.file("user_key"); }
    std::string strangerKey() const { return dir_.file("stranger_key"); }
    // The known_hosts line that trusts this server.
    std::string knownHostsLine() const;
    // A line for the same address with another key.
    std::string otherHostKeyLine() const;
    // "SHA256:..." of the host key as ssh-keygen prints it.
    std::string fingerprint() const;

    // The password the test user has on this server; only when the server
    // checks passwords against a shadow file of its own (see above).
    static constexpr const char* kPassword = "Ssh-s3cret";
    static bool passwordsPossible();
    static std::string user();

private:
    bool start(uint16_t port, const SshdOptions& options);
    mirabo::test::TempDir dir_;
    std::unique_ptr<mirabo::test::Process> sshd_;
    uint16_t port_ = 0;
};

// ssh-agent on a socket of its own, with SSH_AUTH_SOCK pointing at it while
// the object lives.
class TestAgent {
public:
    TestAgent();
    ~TestAgent();
    bool add(const std::string& key);

private:
    mirabo::test::TempDir dir_;
    std::unique_ptr<mirabo::test::Process> agent_;
};

}  // namespace mirabo::ssh::test
