/*
 * Receives broadcasts on one socket and answers from a second one, bound to the chosen address, so
 * that the replies carry that source address. A background thread polls, filters for discovery
 * commands and sends the current answers. The answer list is shared with the test's thread under
 * the mutex, so it can be replaced while the responder runs.
 */
#include "craftedresponder.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "broadcastlistener.h"

namespace {

constexpr int kHeaderSize = 8;

bool isDiscoveryCommand(const QByteArray& packet)
{
    // The size test comes first, so the indexing here, and that of bytes 6 and 7 in answer, stays
    // in range. Bytes 2 and 3 hold the command, high byte first: 0x0002.
    return packet.size() >= kHeaderSize && quint8(packet[0]) == 0x42 && packet[2] == 0x00 &&
           packet[3] == 0x02;
}

}  // namespace

CraftedResponder::~CraftedResponder()
{
    // The thread must end before the sockets close, since it still polls one of them; it sees the
    // flag within about 100 ms.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listenSocket_ >= 0) {
        ::close(listenSocket_);
    }
    if (replySocket_ >= 0) {
        ::close(replySocket_);
    }
}

bool CraftedResponder::start(const QString& replyAddress, QString& error)
{
    listenSocket_ = listenForGvcpBroadcasts();
    replySocket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in reply{};
    reply.sin_family = AF_INET;
    if (listenSocket_ < 0 || replySocket_ < 0 ||
        inet_pton(AF_INET, replyAddress.toLatin1().constData(), &reply.sin_addr) != 1 ||
        bind(replySocket_, reinterpret_cast<const sockaddr*>(&reply), sizeof reply) != 0) {
        error =
            QStringLiteral("cannot answer discovery: ") + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    // Started last, when both sockets are ready for the thread to use.
    thread_ = std::thread([this] { run(); });
    return true;
}

void CraftedResponder::setAnswers(const QList<QByteArray>& answers)
{
    std::lock_guard<std::mutex> lock(mutex_);
    answers_ = answers;
}

void CraftedResponder::run()
{
    pollfd polled{listenSocket_, POLLIN, 0};
    while (!stop_) {
        if (poll(&polled, 1, 100) <= 0) {
            continue;
        }
        QByteArray packet(512, '\0');
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t size = recvfrom(listenSocket_, packet.data(), size_t(packet.size()), 0,
                                      reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (size > 0) {
            packet.truncate(int(size));
            answer(packet, sender);
        }
    }
}

void CraftedResponder::answer(const QByteArray& command, const sockaddr_in& sender)
{
    if (!isDiscoveryCommand(command)) {
        return;
    }
    QList<QByteArray> answers;
    {
        // Copies the list, so that the lock is not held while sending.
        std::lock_guard<std::mutex> lock(mutex_);
        answers = answers_;
    }
    // A copy again: the stored datagram keeps its id of 0 and takes a new one for the next
    // command.
    for (QByteArray datagram : answers) {
        if (datagram.size() >= kHeaderSize && datagram.at(6) == 0 && datagram.at(7) == 0) {
            datagram[6] = command[6];
            datagram[7] = command[7];
        }
        sendto(replySocket_, datagram.constData(), size_t(datagram.size()), 0,
               reinterpret_cast<const sockaddr*>(&sender), sizeof sender);
    }
}
