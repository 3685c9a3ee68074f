// One acquisition's Aravis stream: a pool of buffers sized from the payload,
// a socket buffer fixed large enough for full-resolution frames, and the
// hand-off of each completed buffer to the frame sink on Aravis's stream
// thread, without a copy; the buffer goes back into the pool afterwards.
#ifndef TSSDK_GIGE_GIGESTREAM_H
#define TSSDK_GIGE_GIGESTREAM_H

#include <arv.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "backend.h"

namespace tssdk {
namespace gige {

class GigeStream {
public:
    // TSR_OK with out set to a receiving stream; the camera is not started.
    static int create(ArvDevice* device, int64_t payloadSize, FrameSink sink,
                      std::unique_ptr<GigeStream>& out);
    ~GigeStream();
    GigeStream(const GigeStream&) = delete;
    GigeStream& operator=(const GigeStream&) = delete;

    // Returns once the stream thread has ended: no sink call runs after.
    // The statistics stay as they were at the end.
    void stop();
    void statistics(_TSR_StreamStatistics& out) const;

private:
    explicit GigeStream(FrameSink sink);
    static void onStreamEvent(void* self, ArvStreamCallbackType type, ArvBuffer* buffer);
    void deliver(ArvStream* stream, ArvBuffer* buffer);

    const FrameSink sink_;
    // Set once the stream exists; read by the stream thread.
    std::atomic<ArvStream*> stream_{nullptr};
    std::atomic<uint64_t> received_{0};  // buffers completed or failed, for block ids
    std::atomic<uint64_t> delivered_{0};
    // Aravis's counts, kept when the stream stops.
    uint64_t finalFailures_ = 0;
    uint64_t finalUnderruns_ = 0;
};

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_GIGESTREAM_H
