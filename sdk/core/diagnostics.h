// The SDK's diagnostic channel: why the core refused a call, what the
// backends met on the network or in a scene. Off by default; TSSDK_LOG
// names the channels to write, comma-separated (TSSDK_LOG=core,gige,sim),
// one line each on standard error.
#ifndef TSSDK_CORE_DIAGNOSTICS_H
#define TSSDK_CORE_DIAGNOSTICS_H

#include <string>

namespace tssdk {

// Whether TSSDK_LOG names the channel.
bool diagnosing(const char* channel);

// Writes "tssdk <channel>: <message>" when the channel is on. The message may
// hold texts from devices, so bytes outside printable ASCII are written as \xNN.
void diagnose(const char* channel, const std::string& message);

}  // namespace tssdk

#endif  // TSSDK_CORE_DIAGNOSTICS_H
