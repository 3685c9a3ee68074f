// Answers GVCP FORCEIP_CMD for the peer's cameras, which Aravis's fake
// camera does not: on a command whose MAC is one of theirs, that camera takes
// the new addresses and the sender gets FORCEIP_ACK.
#ifndef TARSIER_GIGE_FORCEIPRESPONDER_H
#define TARSIER_GIGE_FORCEIPRESPONDER_H

#include <netinet/in.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "peercamera.h"

class ForceIpResponder {
public:
    // Called on the responder's thread after each forced camera.
    using Report =
        std::function<void(const PeerCamera& camera, uint32_t ip, uint32_t mask, uint32_t gateway)>;

    ForceIpResponder(std::vector<PeerCamera*> cameras, Report report);
    ~ForceIpResponder();
    ForceIpResponder(const ForceIpResponder&) = delete;
    ForceIpResponder& operator=(const ForceIpResponder&) = delete;

    // Listens for broadcasts on the GVCP port; false with error when it cannot.
    bool start(std::string& error);

private:
    void run();
    void answer(const uint8_t* packet, size_t size, const sockaddr_in& sender);

    const std::vector<PeerCamera*> cameras_;
    const Report report_;
    int listenSocket_ = -1;
    int replySocket_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

#endif  // TARSIER_GIGE_FORCEIPRESPONDER_H
