/*
 * Walks this process's descriptors in /proc/self/fd and keeps the connected, non-listening sockets
 * whose local port is the server's. It then shuts the reading side of each one whose peer port is
 * not in the set being answered.
 */
#include "studio/http/accepted_connections.h"

#include <QDir>
#include <QStringList>
#include <netinet/in.h>
#include <sys/socket.h>

namespace mirabo::studio {

namespace {

// Families other than IPv4 and IPv6 give -1, which matches no port.
int portOf(const sockaddr_storage& address)
{
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return -1;
}

}  // namespace

void endReading(int port, const std::multiset<int>& answering)
{
    const QStringList fds
        = QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    for (const QString& entry : fds) {
        bool ok = false;
        const int fd = entry.toInt(&ok);
        if (!ok)
            continue;
        sockaddr_storage local{};
        socklen_t length = sizeof(local);
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0)
            continue;
        int listening = 0;
        socklen_t size = sizeof(listening);
        // The listening socket shares the port and is skipped, and so is any descriptor whose
        // getsockopt fails.
        if (portOf(local) != port || getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0
            || listening)
            continue;
        sockaddr_storage peer{};
        length = sizeof(peer);
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
            continue;
        // Shutting only reading leaves any data still in flight able to be sent.
        if (!answering.contains(portOf(peer)))
            shutdown(fd, SHUT_RD);
    }
}

}  // namespace mirabo::studio
