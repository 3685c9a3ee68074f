#include "broadcastlistener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

int listenForGvcpBroadcasts()
{
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(3956);
    local.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    // Both reuse options act on the bind that follows, so they are set first.
    if (setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
        bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // close may overwrite errno, which the caller reads.
        const int failure = errno;
        ::close(fd);
        errno = failure;
        return -1;
    }
    return fd;
}
