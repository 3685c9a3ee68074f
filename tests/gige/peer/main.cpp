// tarsier-gige-peer: fake GigE Vision cameras for the GigE tests.
//
//   tarsier-gige-peer --xml FILE [--forceip] --camera SPEC [--camera SPEC ...]
//
// SPEC is a comma-separated list: address= (an address of lo) and serial= are
// needed; mac=, vendor=, model=, info=, claim= (the address announced
// instead of the real one), width= and height= are optional. Example:
//
//   tarsier-gige-peer --xml TarsierTestCamera.xml --forceip
//       --camera address=127.0.0.1,serial=TS000001,mac=02:54:53:00:00:01
//
// It prints "ready" once every camera is up, then takes commands on standard
// input, one per line, and answers each with one line:
//
//   stop SERIAL             the camera goes off the network    -> "ok"
//   start SERIAL            it comes back, factory-configured  -> "ok"
//   read SERIAL 0xADDRESS   a register of the camera           -> "value N"
//   quit (or end of input)
//
// A FORCEIP that the responder (--forceip) applied is printed as
// "forced SERIAL IP MASK GATEWAY". Errors go to standard error, with a
// failing exit status or an "error ..." answer.
//
// It refuses to run unless the only network interface is loopback: run it
// in a private network namespace (unshare -n).
#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "forceipresponder.h"
#include "loopbackonly.h"
#include "peercamera.h"

namespace {

std::mutex outputMutex;

void say(const std::string& line)
{
    std::lock_guard<std::mutex> lock(outputMutex);
    std::cout << line << std::endl;
}

std::string dotted(uint32_t address)
{
    in_addr raw{};
    raw.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, &raw, text, sizeof text);
    return text;
}

int usage(const char* problem)
{
    std::cerr << "tarsier-gige-peer: " << problem << "\n"
              << "usage: tarsier-gige-peer --xml FILE [--forceip] --camera SPEC...\n";
    return 2;
}

PeerCamera* findCamera(const std::vector<std::unique_ptr<PeerCamera>>& cameras,
                       const std::string& serial)
{
    for (const auto& camera : cameras) {
        if (camera->spec().serial == serial) {
            return camera.get();
        }
    }
    return nullptr;
}

std::string runCommand(const std::vector<std::unique_ptr<PeerCamera>>& cameras,
                       const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    std::string serial;
    words >> command >> serial;
    PeerCamera* camera = findCamera(cameras, serial);
    if (camera == nullptr) {
        return "error no camera '" + serial + "'";
    }
    if (command == "stop") {
        camera->stop();
        return "ok";
    }
    if (command == "start") {
        std::string error;
        return camera->start(error) ? "ok" : "error " + error;
    }
    if (command == "read") {
        std::string addressText;
        words >> addressText;
        uint32_t value = 0;
        const uint32_t address =
            static_cast<uint32_t>(std::strtoul(addressText.c_str(), nullptr, 0));
        if (!camera->readRegister(address, value)) {
            return "error camera " + serial + " is stopped";
        }
        return "value " + std::to_string(value);
    }
    return "error unknown command '" + command + "'";
}

}  // namespace

int main(int argc, char** argv)
{
    if (!onlyLoopbackNetwork()) {
        std::cerr << "tarsier-gige-peer: this network namespace has interfaces besides lo; "
                     "run it inside `unshare -n`\n";
        return 3;
    }
    std::string genicamFile;
    bool forceIp = false;
    std::vector<CameraSpec> specs;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--xml" && i + 1 < argc) {
            genicamFile = argv[++i];
        } else if (argument == "--forceip") {
            forceIp = true;
        } else if (argument == "--camera" && i + 1 < argc) {
            CameraSpec spec;
            std::string error;
            if (!parseCameraSpec(argv[++i], spec, error)) {
                return usage(error.c_str());
            }
            specs.push_back(spec);
        } else {
            return usage(("unexpected argument " + argument).c_str());
        }
    }
    if (genicamFile.empty() || specs.empty()) {
        return usage("--xml and at least one --camera are needed");
    }

    std::vector<std::unique_ptr<PeerCamera>> cameras;
    for (const CameraSpec& spec : specs) {
        cameras.push_back(std::make_unique<PeerCamera>(spec, genicamFile));
        std::string error;
        if (!cameras.back()->start(error)) {
            std::cerr << "tarsier-gige-peer: " << error << "\n";
            return 1;
        }
    }
    std::unique_ptr<ForceIpResponder> responder;
    if (forceIp) {
        std::vector<PeerCamera*> served;
        for (const auto& camera : cameras) {
            served.push_back(camera.get());
        }
        responder = std::make_unique<ForceIpResponder>(
            served, [](const PeerCamera& camera, uint32_t ip, uint32_t mask, uint32_t gateway) {
                say("forced " + camera.spec().serial + " " + dotted(ip) + " " + dotted(mask) + " " +
                    dotted(gateway));
            });
        std::string error;
        if (!responder->start(error)) {
            std::cerr << "tarsier-gige-peer: " << error << "\n";
            return 1;
        }
    }

    say("ready");
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        say(runCommand(cameras, line));
    }
    responder.reset();
    cameras.clear();
    return 0;
}
