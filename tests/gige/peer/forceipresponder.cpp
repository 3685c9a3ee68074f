/*
 * Handles FORCEIP commands for several PeerCameras from one background thread. start() opens a
 * broadcast listener and a reply socket and launches run(), which hands each datagram to answer().
 * The first running camera with the requested MAC takes the addresses, an acknowledgement goes out
 * if it was asked for, and the report callback runs on that same thread. The cameras are not owned
 * and must outlive the responder.
 */
#include "forceipresponder.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "broadcastlistener.h"

namespace {

constexpr size_t kHeaderSize = 8;
constexpr size_t kBodySize = 56;

uint32_t bigEndian32(const uint8_t* at)
{
    // The bytes c0 a8 0a fd give 0xc0a80afd, which is 192.168.10.253. Widening comes before the
    // shift because a byte of 0x80 or more, shifted by 24 as an int, would overflow.
    return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

std::string macText(const uint8_t* at)
{
    // The buffer holds seventeen characters and the terminator. The digits are lower case and
    // answer() compares text, so a spec's MAC must be in lower case to match.
    char text[18];
    std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", at[0], at[1], at[2], at[3],
                  at[4], at[5]);
    return text;
}

}  // namespace

ForceIpResponder::ForceIpResponder(std::vector<PeerCamera*> cameras, Report report)
    : cameras_(std::move(cameras)), report_(std::move(report))
{
}

ForceIpResponder::~ForceIpResponder()
{
    // run() looks at the flag between polls of at most 100 ms, so the join is short. The sockets
    // are closed only after it, as the thread may use them until then.
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (listenSocket_ >= 0) {
        close(listenSocket_);
    }
    if (replySocket_ >= 0) {
        close(replySocket_);
    }
}

bool ForceIpResponder::start(std::string& error)
{
    listenSocket_ = listenForGvcpBroadcasts();
    replySocket_ = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (listenSocket_ < 0 || replySocket_ < 0) {
        error = std::string("cannot listen for FORCEIP: ") + std::strerror(errno);
        return false;
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

void ForceIpResponder::run()
{
    pollfd polled{listenSocket_, POLLIN, 0};
    while (!stop_) {
        if (poll(&polled, 1, 100) <= 0) {
            continue;
        }
        uint8_t packet[512];
        sockaddr_in sender{};
        socklen_t senderSize = sizeof sender;
        const ssize_t size = recvfrom(listenSocket_, packet, sizeof packet, 0,
                                      reinterpret_cast<sockaddr*>(&sender), &senderSize);
        if (size > 0) {
            answer(packet, static_cast<size_t>(size), sender);
        }
    }
}

void ForceIpResponder::answer(const uint8_t* packet, size_t size, const sockaddr_in& sender)
{
    // Header: 0x42, flags, command 0x0004, length 56, request id.
    if (size < kHeaderSize + kBodySize || packet[0] != 0x42 || packet[2] != 0x00 ||
        packet[3] != 0x04) {
        return;
    }
    const uint8_t* body = packet + kHeaderSize;
    const std::string mac = macText(body + 2);
    const uint32_t ip = bigEndian32(body + 20);
    const uint32_t mask = bigEndian32(body + 36);
    const uint32_t gateway = bigEndian32(body + 52);
    for (PeerCamera* camera : cameras_) {
        if (camera->spec().mac != mac || !camera->running()) {
            continue;
        }
        camera->forceAddresses(ip, mask, gateway);
        if ((packet[1] & 0x01) != 0) {
            // Status 0, FORCEIP_ACK 0x0005, no body, the request's id.
            const uint8_t ack[kHeaderSize] = {0, 0, 0x00, 0x05, 0, 0, packet[6], packet[7]};
            sendto(replySocket_, ack, sizeof ack, 0, reinterpret_cast<const sockaddr*>(&sender),
                   sizeof sender);
        }
        report_(*camera, ip, mask, gateway);
        return;
    }
}
