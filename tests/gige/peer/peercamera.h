// One fake GigE Vision camera of the test peer: Aravis's fake camera on a
// loopback address, serving our GenICam description, with the bootstrap
// identity and the factory configuration that the tests expect.
#ifndef TARSIER_GIGE_PEERCAMERA_H
#define TARSIER_GIGE_PEERCAMERA_H

#include <arv.h>

#include <cstdint>
#include <mutex>
#include <string>

struct CameraSpec {
    std::string address;  // where the camera listens: an address of lo
    std::string serial;
    std::string mac = "02:54:53:00:00:01";
    std::string vendor = "Tarsier";
    std::string model = "TS-GV1";
    std::string info = "Tarsier Technology Co., Ltd.";
    std::string claim;  // when set, the address the camera announces instead
    uint32_t width = 640;
    uint32_t height = 480;
};

// Reads "serial=TS000001,address=127.0.0.1,mac=...,width=640" into spec;
// false with a message in error for an unknown key or a bad value.
bool parseCameraSpec(const std::string& text, CameraSpec& spec, std::string& error);

class PeerCamera {
public:
    PeerCamera(CameraSpec spec, std::string genicamFile);
    ~PeerCamera();
    PeerCamera(const PeerCamera&) = delete;
    PeerCamera& operator=(const PeerCamera&) = delete;

    const CameraSpec& spec() const { return spec_; }

    // A fresh camera in its factory configuration; false when it did not come up.
    bool start(std::string& error);
    // The camera goes off the network: its sockets close.
    void stop();
    bool running();

    bool readRegister(uint32_t address, uint32_t& value);
    // What a camera does on FORCEIP: takes the new current addresses.
    void forceAddresses(uint32_t ip, uint32_t mask, uint32_t gateway);

private:
    bool configure(std::string& error);

    const CameraSpec spec_;
    const std::string genicamFile_;
    std::mutex mutex_;
    ArvGvFakeCamera* camera_ = nullptr;
};

#endif  // TARSIER_GIGE_PEERCAMERA_H
