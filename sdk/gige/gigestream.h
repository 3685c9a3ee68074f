// One acquisition's Aravis stream: a pool of buffers sized from the payload,
// a socket buffer of a fixed size (by default large enough for
// full-resolution frames), and the hand-off of each completed buffer to the
// frame sink on Aravis's stream thread, without a copy; the buffer goes back
// into the pool afterwards.
#ifndef TSSDK_GIGE_GIGESTREAM_H
#define TSSDK_GIGE_GIGESTREAM_H

#include <arv.h>

#include <cstdint>
#include <memory>

#include "backend.h"

namespace tssdk {
namespace gige {

class GigeStream {
public:
    // TSR_OK with out set to a receiving stream; the camera is not started.
    // socketBufferSize: the bytes asked of the kernel for received packets.
    static int create(ArvDevice* device, int64_t payloadSize, int socketBufferSize, FrameSink sink,
                      std::unique_ptr<GigeStream>& out);
    ~GigeStream();
    GigeStream(const GigeStream&) = delete;
    GigeStream& operator=(const GigeStream&) = delete;

    // No sink call starts after this; from any thread but the stream's own
    // it also returns only once the stream thread has ended. From inside the
    // sink the thread ends after the sink returns, in the background. The
    // statistics stay as they were at the stop.
    void stop();
    void statistics(_TSR_StreamStatistics& out) const;

private:
    // What the stream thread works with; it outlives the Aravis stream.
    struct Receiver;

    explicit GigeStream(std::shared_ptr<Receiver> receiver);

    std::shared_ptr<Receiver> receiver_;
    ArvStream* stream_ = nullptr;
    // Aravis's counts, kept when the stream stops.
    uint64_t finalFailures_ = 0;
    uint64_t finalUnderruns_ = 0;
};

}  // namespace gige
}  // namespace tssdk

#endif  // TSSDK_GIGE_GIGESTREAM_H
