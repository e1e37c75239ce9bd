/*
 * Runs a private slapd for directory tests. It writes a configuration and schema into a temporary
 * directory, loads the given LDIF with slapadd, starts slapd on a free loopback port, and stops it
 * when destroyed. Setup failures are kept in error_ with slapd's output rather than thrown. stop
 * does nothing while pid_ is not positive. It can therefore follow a failed start and run again
 * from the destructor.
 */
#include "tests/norvel/slapd_server.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/loopback.h"
#include "tests/support/process.h"

namespace mirabo::norvel::test {

namespace {

// A descriptor that becomes readable when the process ends; -1 where the
// kernel has none (a wait on it then only times out). glibc's header for
// pidfd_open is not usable from C++ here, so the system call is made directly.
int processDescriptor(pid_t pid)
{
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
}

// The schema defines two structural classes, one requiring ne and one requiring eq, that may carry
// protocol, target and browser.
constexpr const char* kSchema = R"(
attributetype ( 1.3.6.1.4.1.99999.1.1 NAME 'ne'
  EQUALITY caseIgnoreMatch SUBSTR caseIgnoreSubstringsMatch
  SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )
attributetype ( 1.3.6.1.4.1.99999.1.2 NAME 'eq'
  EQUALITY caseIgnoreMatch SUBSTR caseIgnoreSubstringsMatch
  SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )
attributetype ( 1.3.6.1.4.1.99999.1.3 NAME 'protocol'
  EQUALITY caseIgnoreMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )
attributetype ( 1.3.6.1.4.1.99999.1.4 NAME 'target'
  EQUALITY caseIgnoreMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )
attributetype ( 1.3.6.1.4.1.99999.1.5 NAME 'browser'
  EQUALITY caseIgnoreMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 )
objectclass ( 1.3.6.1.4.1.99999.2.1 NAME 'networkElement' SUP top STRUCTURAL
  MUST ne MAY ( protocol $ target $ browser $ description ) )
objectclass ( 1.3.6.1.4.1.99999.2.2 NAME 'terminal' SUP top STRUCTURAL
  MUST eq MAY ( protocol $ target $ browser $ description ) )
)";

}  // namespace

SlapdServer::SlapdServer(const std::string& ldif)
{
    const std::string db = dir_.file("db");
    std::filesystem::create_directory(db);
    mirabo::test::writeFile(dir_.file("lab.schema"), kSchema);
    mirabo::test::writeFile(dir_.file("slapd.conf"),
        "include /etc/ldap/schema/core.schema\n"
        "include "
            + dir_.file("lab.schema")
            + "\n"
              "pidfile "
            + dir_.file("slapd.pid")
            + "\n"
              "modulepath /usr/lib/ldap\n"
              "moduleload back_mdb\n"
              "database mdb\n"
              "suffix \"o=Lab\"\n"
              "maxsize 10485760\n"
              "directory "
            + db + "\n");
    mirabo::test::writeFile(dir_.file("tree.ldif"), ldif);
    const mirabo::test::RunResult load = mirabo::test::run(
        {"/usr/sbin/slapadd", "-f", dir_.file("slapd.conf"), "-l", dir_.file("tree.ldif")});
    // slapadd loads the tree offline before any server runs. On failure, error_ holds its stderr,
    // and port_ is never set from a start.
    if (load.status != 0) {
        error_ = "slapadd: " + load.err;
        return;
    }
    // A failed try calls stop, which reaps or kills the process that did not answer before false
    // is returned.
    port_ = mirabo::test::startOnFreePort([this](uint16_t port) {
        if (start(port))
            return true;
        stop();
        return false;
    });
}

SlapdServer::~SlapdServer()
{
    stop();
}

bool SlapdServer::start(uint16_t port)
{
    const std::string url = "ldap://127.0.0.1:" + std::to_string(port) + "/";
    const std::string log = dir_.file("slapd.log");
    const std::string conf = dir_.file("slapd.conf");
    pid_ = fork();
    // The child sends both output streams to slapd.log, which becomes error_ text on failure. -d
    // keeps slapd in the foreground, so pid_ stays slapd's own process. _exit(127) ends a child
    // whose exec failed.
    if (pid_ == 0) {
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execl("/usr/sbin/slapd", "slapd", "-f", conf.c_str(), "-h", url.c_str(), "-d", "0",
            static_cast<char*>(nullptr));
        _exit(127);
    }
    // The process's descriptor becomes readable when it ends.
    const int ending = processDescriptor(pid_);
    const bool answers
        = mirabo::test::waitUntilAnswering(port, [this, ending](std::chrono::milliseconds wait) {
              pollfd end{ending, POLLIN, 0};
              poll(&end, 1, static_cast<int>(wait.count()));
              if (waitpid(pid_, nullptr, WNOHANG) != pid_)
                  return false;
              pid_ = -1;
              return true;
          });
    if (ending >= 0)
        close(ending);
    if (!answers)
        error_ = (pid_ < 0 ? "slapd ended: " : "slapd does not answer: ") + mirabo::test::readFile(log);
    return answers;
}

void SlapdServer::stop()
{
    if (pid_ <= 0)
        return;
    const int ending = processDescriptor(pid_);
    // SIGTERM comes first, with up to 5000 ms for slapd to end. SIGKILL and a blocking waitpid
    // follow only if it has not been reaped by then.
    kill(pid_, SIGTERM);
    pollfd end{ending, POLLIN, 0};
    poll(&end, 1, 5000);
    if (ending >= 0)
        close(ending);
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        return;
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

}  // namespace mirabo::norvel::test
