/*
 * Builds and runs a throwaway OpenSSH server and agent for the driver tests. The constructor makes
 * four keys with ssh-keygen and authorizes the user key; when run as root it also writes a shadow
 * copy holding the test password. start then writes sshd_config and launches sshd for each port
 * startOnFreePort offers, and a 0 port means none worked. The accessors read the generated public
 * keys to build known_hosts lines and the fingerprint. TestAgent runs ssh-agent on a private
 * socket and exports SSH_AUTH_SOCK for its lifetime.
 */
#include "tests/drivers/ssh/test_sshd.h"

#include <crypt.h>
#include <cstdlib>
#include <pwd.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/loopback.h"

namespace mirabo::ssh::test {

using mirabo::test::Process;
using mirabo::test::readFile;
using mirabo::test::run;
using mirabo::test::writeFile;

namespace {

void makeKey(const std::string& file)
{
    // An empty passphrase lets the keys load without a prompt, and an empty comment leaves the
    // trailing blank that firstLine trims.
    const auto result = run({"/usr/bin/ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "", "-f", file});
    if (result.status != 0)
        throw std::runtime_error("ssh-keygen failed: " + result.err);
}

// Without the line end and the blank an empty comment leaves.
std::string firstLine(const std::string& text)
{
    // With no newline, find returns npos and the whole text is kept.
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// The system's shadow file with the test user's password replaced.
std::string shadowWithPassword(const std::string& user, const std::string& password)
{
    crypt_data data{};
    // A fixed SHA-512 ($6$) salt; crypt_r writes into data, so hash stays valid while data lives.
    const char* hash = crypt_r(password.c_str(), "$6$mirabotest$", &data);
    std::istringstream in(readFile("/etc/shadow"));
    std::string out, line;
    while (std::getline(in, line)) {
        if (line.rfind(user + ":", 0) == 0) {
            // Replaces the second field of the user's line: for "u:old:1:..." from is 2 and the
            // next colon is at 5, giving "u:" + hash + ":1:...".
            const std::size_t from = line.find(':') + 1;
            line = line.substr(0, from) + hash + line.substr(line.find(':', from));
        }
        out += line + "\n";
    }
    return out;
}

}  // namespace

bool TestSshd::passwordsPossible()
{
    return ::geteuid() == 0;
}

std::string TestSshd::user()
{
    const passwd* entry = ::getpwuid(::geteuid());
    // Empty when the effective uid has no passwd entry, which the "No user" address row mirrors.
    return entry ? entry->pw_name : "";
}

TestSshd::TestSshd(const SshdOptions& options)
{
    makeKey(dir_.file("host_key"));
    makeKey(key());
    makeKey(strangerKey());
    makeKey(dir_.file("other_host_key"));
    writeFile(dir_.file("authorized_keys"), readFile(key() + ".pub"));
    // Only root can bind this copy over /etc/shadow in start, so other runs skip it.
    if (passwordsPossible()) {
        writeFile(dir_.file("shadow"), shadowWithPassword(user(), kPassword));
        ::chmod(dir_.file("shadow").c_str(), 0600);
    }
    // start runs for each candidate port; its result says whether sshd answered there.
    port_ = mirabo::test::startOnFreePort([&](uint16_t port) { return start(port, options); });
    if (port_ == 0)
        throw std::runtime_error("sshd did not start: " + (sshd_ ? sshd_->readAll() : std::string()));
}

TestSshd::~TestSshd()
{
    // sshd_ is null if start never ran.
    if (sshd_)
        sshd_->terminate();
}

bool TestSshd::start(uint16_t port, const SshdOptions& options)
{
    std::string simulator = mirabo::test::binary("mml-sim") + " --stdio";
    for (const std::string& option : options.simulatorOptions)
        simulator += " " + option;
    // UsePAM, which the keyboard-interactive logins go through, is switched on only when running
    // as root.
    const bool root = ::geteuid() == 0;
    std::ostringstream config;
    config << "ListenAddress 127.0.0.1\n"
           << "Port " << port << "\n"
           << "HostKey " << dir_.file("host_key") << "\n"
           << "PidFile none\n"
           << "AuthorizedKeysFile " << dir_.file("authorized_keys")
           << "\n"
           // The temporary folder is not laid out as a home folder is.
           << "StrictModes no\n"
           << "PermitRootLogin yes\n"
           << "PubkeyAuthentication yes\n"
           << "PasswordAuthentication " << (options.password ? "yes" : "no") << "\n"
           << "KbdInteractiveAuthentication " << (options.keyboardInteractive ? "yes" : "no") << "\n"
           << "UsePAM " << (options.keyboardInteractive && root ? "yes" : "no") << "\n"
           << "MaxAuthTries " << options.maxAuthTries << "\n"
           << "PrintMotd no\n"
           << "PrintLastLog no\n"
           << "LogLevel ERROR\n"
           << "ForceCommand exec " << simulator << "\n";
    writeFile(dir_.file("sshd_config"), config.str());
    std::vector<std::string> argv;
    if (root) {
        // As root, a private mount namespace gets a tmpfs /run holding /run/sshd, with the shadow
        // copy bound over /etc/shadow; $1 is the temporary folder, passed after "sh", which fills
        // $0.
        argv = {"/usr/bin/unshare", "--mount", "--propagation", "private", "sh", "-c",
            "mount -t tmpfs tmpfs /run && mkdir -m 755 /run/sshd && mount --bind \"$1/shadow\" /etc/shadow "
            "&& exec /usr/sbin/sshd -D -e -f \"$1/sshd_config\"",
            "sh", dir_.path().string()};
    } else {
        // Without root no shadow copy exists, so sshd runs directly and password rows are skipped.
        argv = {"/usr/sbin/sshd", "-D", "-e", "-f", dir_.file("sshd_config")};
    }
    sshd_ = std::make_unique<Process>(argv, true);
    Process& sshd = *sshd_;
    // Waits until the port answers, stopping early once the sshd process has ended.
    return mirabo::test::waitUntilAnswering(
        port, [&sshd](std::chrono::milliseconds ms) { return sshd.wait(ms) != -1; });
}

std::string TestSshd::knownHostsLine() const
{
    return "[127.0.0.1]:" + std::to_string(port_) + " " + firstLine(readFile(dir_.file("host_key.pub")));
}

std::string TestSshd::otherHostKeyLine() const
{
    return "[127.0.0.1]:" + std::to_string(port_) + " "
        + firstLine(readFile(dir_.file("other_host_key.pub")));
}

std::string TestSshd::fingerprint() const
{
    // "256 SHA256:... comment (ED25519)"
    const std::string line
        = run({"/usr/bin/ssh-keygen", "-l", "-E", "sha256", "-f", dir_.file("host_key.pub")}).out;
    // Keeps the second space-separated field of ssh-keygen -l, the "SHA256:..." text.
    const std::size_t from = line.find(' ') + 1;
    return line.substr(from, line.find(' ', from) - from);
}

TestAgent::TestAgent()
{
    const std::string socket = dir_.file("agent.sock");
    agent_ = std::make_unique<Process>(std::vector<std::string>{"/usr/bin/ssh-agent", "-D", "-a", socket});
    // The agent prints its settings once its socket listens.
    if (!agent_->readLine())
        throw std::runtime_error("ssh-agent did not start");
    ::setenv("SSH_AUTH_SOCK", socket.c_str(), 1);
}

TestAgent::~TestAgent()
{
    ::unsetenv("SSH_AUTH_SOCK");
    agent_->terminate();
}

bool TestAgent::add(const std::string& key)
{
    // The key goes to this agent because the constructor pointed SSH_AUTH_SOCK at its socket.
    return run({"/usr/bin/ssh-add", "-q", key}).status == 0;
}

}  // namespace mirabo::ssh::test
