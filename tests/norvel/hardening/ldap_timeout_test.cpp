// A directory server that accepts the bind and then never answers a search:
// the lookup gives up after the configured time limit and a few seconds of
// grace instead of waiting for ever.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "norvel.h"
#include "norvel/directory.h"
#include "tests/support/temp_dir.h"

namespace {

// Answers the first request on each connection (the bind, message 1) with
// success and reads everything after it without a word.
class MuteDirectory {
public:
    // Binds port 0 on loopback and reads back the port the system picked. If any step fails, port_
    // stays 0, which the test checks; the serving thread starts either way.
    MuteDirectory()
    {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) == 0 && listen(listener_, 4) == 0
            && getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // Setting stop_ ends serve within one 50 ms poll; the thread is joined before the listener is
    // closed, so serve never polls a closed socket.
    ~MuteDirectory()
    {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    uint16_t port() const { return port_; }

private:
    // The 50 ms poll timeout lets the loop see stop_ regularly. fds[0] is the listener, so client
    // i of fds matches answered[i - 1]. Each client gets bindSuccess once, on its first readable
    // data; everything after that is read and discarded.
    void serve()
    {
        static const unsigned char bindSuccess[]
            = {0x30, 0x0c, 0x02, 0x01, 0x01, 0x61, 0x07, 0x0a, 0x01, 0x00, 0x04, 0x00, 0x04, 0x00};
        std::vector<int> clients;
        std::vector<bool> answered;
        while (!stop_) {
            std::vector<pollfd> fds{{listener_, POLLIN, 0}};
            for (int client : clients)
                fds.push_back({client, POLLIN, 0});
            if (poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                clients.push_back(accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
                answered.push_back(false);
            }
            for (std::size_t i = 1; i < fds.size(); ++i) {
                char buffer[4096];
                if (!(fds[i].revents & POLLIN) || read(fds[i].fd, buffer, sizeof buffer) <= 0)
                    continue;
                if (!answered[i - 1] && write(fds[i].fd, bindSuccess, sizeof bindSuccess) > 0)
                    answered[i - 1] = true;
            }
        }
        for (int client : clients)
            close(client);
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    // Atomic because the test thread writes it while the serving thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(LdapTimeout, ASearchTheServerNeverAnswersIsGivenUp)
{
    MuteDirectory server;
    ASSERT_NE(server.port(), 0);
    mirabo::test::TempDir config;
    const std::string port = std::to_string(server.port());
    // TIMEOUT=1 keeps the search's time limit short, so the grace period decides how long the test
    // takes.
    ASSERT_TRUE(mirabo::test::writeFile(
        config.file("nc.cnf"), "TIMEOUT=1\nDIRSERVER=127.0.0.1 DIRPORT=" + port + " SEARCHBASE=\"o=Lab\"\n"));
    setenv("MIRABO_NC_CNF", config.file("nc.cnf").c_str(), 1);
    ASSERT_EQ(NCStartup(NC_API_VERSION, nullptr), 1);

    mirabo::norvel::DirectoryEntry entry;
    bool found = true;
    std::string error;
    // The mute server makes the lookup fail: the code must be non-zero and found false, though
    // found started out true.
    const int code = mirabo::norvel::directoryLookupDirect(
        "o=Lab,ne=Alpha,eq=Term2", "127.0.0.1", port, entry, found, error);
    EXPECT_NE(code, 0);
    EXPECT_FALSE(found);
    NCShutDown();
    unsetenv("MIRABO_NC_CNF");
}

}  // namespace
