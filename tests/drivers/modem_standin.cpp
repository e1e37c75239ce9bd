// A Hayes modem stand-in on one end of a pty pair, for the serial driver's
// tests. It answers AT commands, "dials" by connecting to a TCP port on
// loopback and then relays bytes both ways.
//
//   modem_standin --tty PATH --port N [--line]
//
// Dialling 0 answers BUSY, 1 answers NO CARRIER, any other number connects.
// "+++" alone returns to command mode; ATH hangs up. When the far end goes,
// the modem says NO CARRIER. With --line there is no modem: the line is
// relayed from the start and the program ends with the connection.
// Every command line it gets is printed on standard output.

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

int tty = -1;
int tcp = -1;
int port = 0;

void say(const std::string& text)
{
    const std::string out = "\r\n" + text + "\r\n";
    if (write(tty, out.data(), out.size()) < 0)
        _exit(3);
}

int dial()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool online = false;  // relaying; else the modem takes commands

void hangUp()
{
    if (tcp >= 0)
        close(tcp);
    tcp = -1;
    online = false;
}

void handleCommand(const std::string& line)
{
    std::printf("command %s\n", line.c_str());
    std::fflush(stdout);
    if (line.rfind("ATD", 0) == 0) {
        std::string number = line.substr(3);
        if (!number.empty() && (number[0] == 'T' || number[0] == 'P'))
            number.erase(0, 1);
        if (number == "0")
            return say("BUSY");
        if (number == "1" || (tcp = dial()) < 0)
            return say("NO CARRIER");
        online = true;
        return say("CONNECT 9600");
    }
    if (line.rfind("ATH", 0) == 0)
        hangUp();
    if (line.rfind("AT", 0) == 0)
        return say("OK");
    if (!line.empty())
        say("ERROR");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string path;
    bool lineOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tty" && i + 1 < argc)
            path = argv[++i];
        else if (arg == "--port" && i + 1 < argc)
            port = std::atoi(argv[++i]);
        else if (arg == "--line")
            lineOnly = true;
    }
    tty = open(path.c_str(), O_RDWR | O_NOCTTY);
    if (tty < 0)
        return 2;
    termios tio{};
    tcgetattr(tty, &tio);
    cfmakeraw(&tio);
    tcsetattr(tty, TCSANOW, &tio);
    if (lineOnly) {
        if ((tcp = dial()) < 0)
            return 2;
        online = true;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::string command;
    char buffer[4096];
    for (;;) {
        pollfd p[2] = {{tty, POLLIN, 0}, {tcp, POLLIN, 0}};
        if (poll(p, tcp >= 0 ? 2 : 1, -1) < 0)
            return 2;
        if (tcp >= 0 && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = read(tcp, buffer, sizeof buffer);
            if (n <= 0) {
                hangUp();
                if (lineOnly)
                    return 0;
                say("NO CARRIER");
            } else if (online && write(tty, buffer, std::size_t(n)) < 0) {
                return 3;
            }
        }
        if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR)))
            continue;
        const ssize_t n = read(tty, buffer, sizeof buffer);
        if (n <= 0)
            return 0;
        const std::string bytes(buffer, std::size_t(n));
        if (online) {
            if (!lineOnly && bytes == "+++") {
                online = false;
                say("OK");
            } else if (write(tcp, bytes.data(), bytes.size()) < 0) {
                return 3;
            }
            continue;
        }
        for (const char c : bytes) {
            // Commands are echoed, as a modem does by default.
            if (write(tty, &c, 1) < 0)
                return 3;
            if (c == '\r') {
                handleCommand(command);
                command.clear();
            } else if (c != '\n') {
                command += c;
            }
        }
    }
}
